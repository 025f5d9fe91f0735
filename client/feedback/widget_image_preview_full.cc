/*
 * Takes a picture for the report, shows it and tracks its upload state. setPreviewImage drops the
 * old copy, lets acceptedPicture choose between the file itself, a re-encoded copy and a refusal,
 * and hands the result to the preview; the delete button's visibility then records whether the
 * tile is empty. Clicks only emit signals, so whoever listens must change the picture. The path of
 * an owned copy is kept in a dynamic property, which a file taken as it is never enters, so the
 * tile does not delete that one.
 */
#include "client/feedback/widget_image_preview_full.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "client/dialogs/dialog_message_box.h"
#include "client/feedback/temporary_file.h"
#include "client/feedback/widget_image_preview.h"
#include "client/util/util_screen.h"
#include "client/util/util_skin.h"

namespace {

constexpr char kTempPathProperty[] = "temp_path_img";

// Goes by the suffix, not the content: "a.JPG" can stay, "a.jpeg" is re-encoded. Exactly 1,000,000
// bytes still passes.
bool KeptAsItIs(const QFileInfo& file) {
  return file.suffix().compare("jpg", Qt::CaseInsensitive) == 0 &&
         file.size() <= kMaxReportPictureBytes;
}

}  // namespace

QSize ReportPictureSize(const QSize& picture) {
  const QSize bound(1920, 1080);
  // One side over its bound is enough: 1000x2000 becomes 540x1080, while 800x600 is not enlarged.
  if (picture.width() > bound.width() || picture.height() > bound.height())
    return Util_ProportionalScaleSize(picture, bound, false);
  return picture;
}

void _addAttachPathImg(QObject* object, const QString& path) {
  // Overwrites the recorded path without deleting its file, so an earlier copy must be removed
  // first.
  object->setProperty(kTempPathProperty, path);
}

void _removeAttachPathImg(QObject* object) {
  const QString path = object->property(kTempPathProperty).toString();
  if (!path.isEmpty() && QFileInfo::exists(path))
    QFile::remove(path);
  object->setProperty(kTempPathProperty, QString());
}

WidgetImagePreviewFull::WidgetImagePreviewFull(QWidget* parent) : QWidget(parent) {
  setFixedSize(91, 91);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  preview_ = new WidgetImagePreview(this, false);
  preview_->setGeometry(0, 5, 86, 86);
  // Children made later lie on top: the overlay covers the preview, and the button covers both and
  // gets its own clicks.
  overlay_ = new WidgetImagePreviewStatus(this);
  overlay_->setGeometry(preview_->geometry());
  overlay_->setCursor(Qt::PointingHandCursor);
  delete_button_ = new QPushButton(this);
  delete_button_->setGeometry(75, 0, 16, 16);
  delete_button_->setStyleSheet(
      QString("border-radius:8px;border-image: url(%1);").arg(getQrcResFullPath("btn_del_img")));
  connect(delete_button_, &QPushButton::clicked, this, &WidgetImagePreviewFull::btnDeleteClicked);
  setPreviewImage(QString());
}

WidgetImagePreviewFull::~WidgetImagePreviewFull() {
  _removeAttachPathImg(this);
}

void WidgetImagePreviewFull::setPreviewImage(const QString& path) {
  // Must come before acceptedPicture, which may record a new copy in the same property; the old
  // path would then be lost and its file left behind.
  _removeAttachPathImg(this);
  const QString accepted = acceptedPicture(path);
  delete_button_->setVisible(!accepted.isEmpty());
  // Leaving Uploaded also hides the former address, which web_url_ may still hold.
  overlay_->setStatus(accepted.isEmpty() ? WidgetImagePreviewStatus::Empty
                                         : WidgetImagePreviewStatus::Ready);
  preview_->setPreviewImage(accepted);
  update();
}

QString WidgetImagePreviewFull::acceptedPicture(const QString& path) {
  const QFileInfo file(path);
  if (path.isEmpty() || !file.isFile())
    return QString();
  // Loaded even when the file could be kept, so that an unreadable .jpg is refused too.
  QPixmap picture(path);
  if (picture.isNull()) {
    DialogMessageBox::critical(this, tr(""), tr("Can't Load the picture!"));
    return QString();
  }
  if (KeptAsItIs(file))
    return path;
  return reencoded(picture);
}

QString WidgetImagePreviewFull::reencoded(const QPixmap& picture) {
  QPixmap copy(ReportPictureSize(picture.size()));
  // Transparent parts of the picture show as white, as on the page.
  copy.fill(Qt::white);
  {
    // The block ends the painter before the pixmap is saved.
    QPainter painter(&copy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(copy.rect(), picture);
  }
  const QString path = NewTemporaryFile(".jpg");
  if (path.isEmpty() || !copy.save(path, "jpg", 100)) {
    QFile::remove(path);
    return QString();
  }
  // The encoded size is known only once the file is written. The copy is recorded as owned after
  // this test, so a refused one has to be removed here.
  if (QFileInfo(path).size() > kMaxReportPictureBytes) {
    QFile::remove(path);
    DialogMessageBox::critical(this, tr(""), tr("No larger than 1 MB!"));
    return QString();
  }
  _addAttachPathImg(this, path);
  return path;
}

QString WidgetImagePreviewFull::previewImage() const {
  return preview_->previewImage();
}

bool WidgetImagePreviewFull::isEmptyImage() const {
  // isHidden() reads the button's own flag; isVisible() would also be false while the tile itself
  // is not shown.
  return delete_button_->isHidden();
}

void WidgetImagePreviewFull::SetStatus(WidgetImagePreviewStatus::Status status,
                                       const QString& webUrl) {
  // Cleared before the early return, so an empty tile keeps no address.
  web_url_.clear();
  if (isEmptyImage()) {
    overlay_->setStatus(WidgetImagePreviewStatus::Empty);
    return;
  }
  if (status == WidgetImagePreviewStatus::Uploaded && webUrl.isEmpty()) {
    qDebug() << "status error！weburl is empty";
    status = WidgetImagePreviewStatus::UploadFailed;
  }
  web_url_ = webUrl;
  overlay_->setStatus(status);
}

WidgetImagePreviewStatus::Status WidgetImagePreviewFull::status() const {
  return overlay_->status();
}

QString WidgetImagePreviewFull::webPreviewImageUrl() const {
  return status() == WidgetImagePreviewStatus::Uploaded ? web_url_ : QString();
}

void WidgetImagePreviewFull::mousePressEvent(QMouseEvent* event) {
  // The overlay handles no presses, so Qt passes those made on it up to the tile. An empty tile
  // emits as well.
  if (event->button() == Qt::LeftButton && preview_->geometry().contains(event->pos()))
    emit btnImgClicked();
  event->accept();
}
