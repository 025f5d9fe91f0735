#include "client/feedback/dialog_adv_report.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QNetworkReply>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "client/feedback/classroom_service.h"
#include "client/feedback/feedback_chrome.h"
#include "client/feedback/net_request_data.h"
#include "client/feedback/network_manager.h"
#include "client/log_config/quality_events.h"
#include "client/feedback/report_text.h"
#include "client/feedback/temporary_file.h"
#include "client/feedback/widget_image_preview_full.h"
#include "client/dialogs/list_item_delegate.h"
#include "client/log_config/local_config.h"
#include "client/util/util_files.h"
#include "client/util/util_skin.h"
#include "client/chrome/window_handler.h"
#include "platform/webhost/webhost_functions.h"
#include "ui_dialog_adv_report.h"

namespace {

constexpr int kMaxTiles = 3;
constexpr char kConsentInited[] = "inited";
constexpr int kConsentPixels = 11;
constexpr int kSmallestConsentPixels = 8;

// The form's style sheet colours the text box's text, placeholder alike,
// over any palette: the typed text takes its own colour there.
void showTypedTextDarkerThanItsPlaceholder(QTextEdit* edit) {
  edit->setStyleSheet(edit->styleSheet().replace("color:rgba(151,151,151,151)", "color:#757575"));
  edit->ensurePolished();
  QPalette palette = edit->palette();
  palette.setColor(QPalette::PlaceholderText, QColor(151, 151, 151, 151));
  edit->setPalette(palette);
}

// Where the picture dialog opens: the user's Pictures folder, else home.
QString pictureFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

// The consent line in its size, or smaller where the system's font is wider
// than the form was drawn for: the box has no room to grow, and a clipped
// line would hide what the user agrees to.
void fitConsentLine(QCheckBox* box) {
  const QString sheet = box->styleSheet();
  for (int pixels = kConsentPixels; pixels >= kSmallestConsentPixels; --pixels) {
    box->setStyleSheet(QString(sheet).replace(QString("font:%1px").arg(kConsentPixels),
                                              QString("font:%1px").arg(pixels)));
    box->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const int room =
        box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    if (box->fontMetrics().size(Qt::TextShowMnemonic, box->text()).width() <= room)
      return;
  }
}

}  // namespace

DialogAdvReport::DialogAdvReport(QString picturePath, QWidget* parent)
    : CDialogBase(parent), ui_(new Ui_DialogAdvReport) {
  ui_->setupUi(this);
  setStyleSheet(QString("font: \"%1\"").arg(QApplication::font().family()));

  category_hint_ = new QLabel("Choose your category", this);
  category_hint_->setObjectName("categoryHint");
  category_hint_->setStyleSheet("QLabel{font: 12px; color: #333333; padding-left:5px}");
  category_hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
  category_hint_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  ui_->comboCategory->installEventFilter(this);
  placeCategoryHint();
  category_hint_->show();

  handler_ = AttachFeedbackChrome(this, ui_);
  setWindowTitle(tr("Provide Advice / Report Bugs"));

  initMaskLayoutUI();
  ui_->hLayoutImgs->addStretch();
  addEmptyImage();

  setWidgetBackgroundImage(ui_->btnConfirm, "btn_confirm_n", "btn_confirm_h", "btn_confirm_s", "",
                           "btn_confirm_d");
  autoEnabledComfirmBtn();

  showTypedTextDarkerThanItsPlaceholder(ui_->textAdvice);
  ui_->textAdvice->setPlaceholderText("Please enter your advice here.");
  connect(ui_->textAdvice, &QTextEdit::textChanged, this, &DialogAdvReport::onAdviceTextChanged);

  initCategories();
  connect(ui_->textAdvice, &QTextEdit::textChanged, this, &DialogAdvReport::slot_EditTextChanged);

  fitConsentLine(ui_->checkBox);
  ui_->checkBox->setChecked(CLocalConfig::ShareInstance()->autoUploadLogWhenAdvice());
  ui_->checkBox->setProperty(kConsentInited, true);
  connect(ui_->checkBox, &QCheckBox::stateChanged, this, &DialogAdvReport::onLogConsentChanged,
          Qt::DirectConnection);

  if (parent) {
    setProperty("render_pid", parent->property("render_pid"));
    setProperty("cur_url", parent->property("cur_url"));
    parent->setProperty("render_pid", 0);
    parent->setProperty("cur_url", QString());
  }

  initSubmission();
  QTimer::singleShot(0, this, &DialogAdvReport::onStartRequests);
  if (!picturePath.isEmpty())
    addImage(picturePath);
}

DialogAdvReport::~DialogAdvReport() {
  // The log worker uses this object, so it is joined while everything is still intact. The
  // category connection is cut before ui_ is deleted because its slot fills the combo box.
  endSubmission();
  disconnect(category_connection_);
  delete ui_;
}

bool DialogAdvReport::allowElegantClose() {
  // isHidden() tells whether the overlay itself was hidden. Testing isVisible() instead would also
  // give "not visible" whenever the dialog is not on screen, even in the middle of a step.
  return loading_layer_->isHidden();
}

void DialogAdvReport::showMaskLoadingLayout(bool isShow) {
  if (loading_layer_)
    loading_layer_->setVisible(isShow);
}

// --- form ---

void DialogAdvReport::initCategories() {
  auto* delegate = new CListItemDelegate(ui_->comboCategory);
  delegate->setFixedHeight(26);
  delegate->draw_focus_ = false;
  ui_->comboCategory->setItemDelegate(delegate);
  showCategories(BuiltInReportCategories());
  // Qt selects the first item when an empty combo box gets one, so the selection is taken back to
  // make the user choose. The handler is connected afterwards and does not see these changes; the
  // hint is already showing.
  ui_->comboCategory->setCurrentIndex(-1);
  connect(ui_->comboCategory, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &DialogAdvReport::onCategoryIndexChanged);
}

void DialogAdvReport::showCategories(const QVector<ReportCategory>& categories) {
  for (const ReportCategory& category : categories)
    ui_->comboCategory->addItem(category.text, category.id);
}

// Maps both corners of the combo box into dialog coordinates. QRect takes its corners as
// inclusive: a box of 200x26 at (20,30) has its bottom right at (219,55), which gives the hint the
// same 200x26.
void DialogAdvReport::placeCategoryHint() {
  QWidget* combo = ui_->comboCategory;
  category_hint_->setGeometry(
      QRect(combo->mapTo(this, QPoint(0, 0)), combo->mapTo(this, combo->rect().bottomRight())));
}

bool DialogAdvReport::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->comboCategory && category_hint_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize))
    placeCategoryHint();
  const bool overlay =
      watched == loading_layer_ || watched == success_panel_ || watched == failure_panel_;
  if (overlay && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
    coverForm();
  return CDialogBase::eventFilter(watched, event);
}

// The overlays stop the pointer only: what they cover is disabled, so that
// no key either (a tile's delete button, Return on the default Confirm, a
// caption button) changes what a run works on. Escape still closes.
void DialogAdvReport::coverForm() {
  const bool loading = !loading_layer_->isHidden();
  ui_->caption->setEnabled(!loading);
  ui_->verticalWidget->setEnabled(!loading && success_panel_->isHidden() &&
                                  failure_panel_->isHidden());
}

void DialogAdvReport::onCategoryIndexChanged(int index) {
  category_hint_->setVisible(index < 0);
  autoEnabledComfirmBtn();
}

void DialogAdvReport::autoEnabledComfirmBtn() {
  // Needs both a text and a category. The text is not trimmed, so spaces alone count as a
  // description.
  ui_->btnConfirm->setEnabled(!adviceText().isEmpty() && ui_->comboCategory->currentIndex() >= 0);
}

void DialogAdvReport::onAdviceTextChanged() {
  autoEnabledComfirmBtn();
}

// Runs on each change, so pasted text is cut as well as typed text. setPlainText puts the cursor
// at the start and resets the undo history, which is why the position worked out by CutToLimit is
// set again afterwards.
void DialogAdvReport::slot_EditTextChanged() {
  QTextEdit* edit = ui_->textAdvice;
  const QString text = edit->toPlainText();
  if (text.size() > kMaxAdviceLength) {
    const CutText cut = CutToLimit(text, edit->textCursor().position());
    // Putting the text back changes it again; that round is within the limit.
    edit->setPlainText(cut.text);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(cut.cursor);
    edit->setTextCursor(cursor);
  }
}

void DialogAdvReport::onLogConsentChanged() {
  if (ui_->checkBox->property(kConsentInited).toBool())
    CLocalConfig::ShareInstance()->SetAutoUploadLogWhenAdvice(ui_->checkBox->isChecked());
}

QString DialogAdvReport::adviceText() const {
  return ui_->textAdvice->toPlainText();
}

int DialogAdvReport::categoryId() const {
  // Without a selection currentData() is invalid and toInt() would give 0, which could be taken
  // for a real id; -1 keeps the two apart.
  return ui_->comboCategory->currentIndex() < 0 ? -1 : ui_->comboCategory->currentData().toInt();
}

QString DialogAdvReport::categoryText() const {
  return ui_->comboCategory->currentIndex() < 0 ? QString() : ui_->comboCategory->currentText();
}

bool DialogAdvReport::logConsent() const {
  return ui_->checkBox->isChecked();
}

// --- background requests ---

void DialogAdvReport::onStartRequests() {
  getCategoryOnline();
  getLoginInfo();
}

void DialogAdvReport::getCategoryOnline() {
  const QString url = AdviceCategoryListUrl();
  if (url.isEmpty())
    return;
  auto* manager = new NetworkManager(this);
  category_connection_ = connect(
      manager, &NetworkManager::getResult, manager,
      [this, manager](QNetworkReply* reply) {
        manager->deleteLater();
        onCategoryListReply(reply);
      },
      Qt::DirectConnection);
  NetRequestData request(url);
  manager->Get(request);
}

void DialogAdvReport::onCategoryListReply(QNetworkReply* reply) {
  const CategoryListReply list =
      ParseCategoryListReply(reply->readAll(), reply->error() != QNetworkReply::NoError);
  if (!list.failure.isEmpty()) {
    qDebug() << list.failure;
    return;
  }
  // The choice is kept by its id: the same place in the new list may hold
  // another category.
  const int chosen = categoryId();
  ui_->comboCategory->clear();
  showCategories(list.categories);
  ui_->comboCategory->setCurrentIndex(chosen < 0 ? -1 : ui_->comboCategory->findData(chosen));
}

void DialogAdvReport::getLoginInfo() {
  if (login_read_)
    return;
  login_read_ = true;
  class_id_ = ClassIdFromUrl(property("cur_url").toString());
  // The cookie store answers on this thread only, serving the loop meanwhile.
  QPointer<DialogAdvReport> alive(this);
  const QString site = ClassroomLoginSite();
  DllString uid;
  const bool found = !site.isEmpty() && Util_QueryCacheValue(site.toUtf8().constData(), "uid", uid);
  if (!alive)
    return;
  if (found)
    user_id_ = QString::fromUtf8(uid.data);
  login_in_ = true;
  if (confirm_held_) {
    confirm_held_ = false;
    startRun();
  }
}

// --- picture tiles ---

QVector<WidgetImagePreviewFull*> DialogAdvReport::tiles() const {
  QVector<WidgetImagePreviewFull*> found;
  for (int i = 0; i < ui_->hLayoutImgs->count(); ++i) {
    if (auto* tile = qobject_cast<WidgetImagePreviewFull*>(ui_->hLayoutImgs->itemAt(i)->widget()))
      found.push_back(tile);
  }
  return found;
}

void DialogAdvReport::addEmptyImage() {
  // Created without a parent; inserting it into the layout gives it one, which then owns it.
  auto* tile = new WidgetImagePreviewFull();
  tile->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tile, &WidgetImagePreviewFull::btnDeleteClicked, this,
          &DialogAdvReport::slot_ImgDeleteClicked);
  connect(tile, &WidgetImagePreviewFull::btnImgClicked, this, &DialogAdvReport::slot_ImgClicked);
  connect(tile, &QWidget::customContextMenuRequested, this, &DialogAdvReport::slot_ImgContextMenu);
  ui_->hLayoutImgs->insertWidget(ui_->hLayoutImgs->count() - 1, tile);
  ui_->hLayoutImgs->setGeometry(ui_->widget_2->rect());
}

// Tells whether the tile took the picture by asking it afterwards: a tile still empty means the
// file was refused. A null tile counts as refused too.
bool DialogAdvReport::setImage(WidgetImagePreviewFull* tile, const QString& path) {
  if (!tile)
    return false;
  tile->setPreviewImage(path);
  return !tile->isEmptyImage();
}

// From one empty tile the row grows to [A, empty], then [A, B, empty], then [A, B, C], where the
// limit of three stops another empty tile. A filled last tile therefore means the row is full and
// the new picture is ignored. A refused picture leaves the row as it was.
void DialogAdvReport::addImage(const QString& path) {
  QVector<WidgetImagePreviewFull*> row = tiles();
  if (row.isEmpty()) {
    addEmptyImage();
    row = tiles();
  }
  WidgetImagePreviewFull* last = row.back();
  if (!last->isEmptyImage())
    return;
  if (setImage(last, path) && row.size() < kMaxTiles)
    addEmptyImage();
}

void DialogAdvReport::replaceImage(WidgetImagePreviewFull* tile, const QString& path) {
  if (!setImage(tile, path))
    delImage(tile);
}

void DialogAdvReport::delImage(WidgetImagePreviewFull* tile) {
  // Also turns away null and a tile that has already left the row.
  const QVector<WidgetImagePreviewFull*> row = tiles();
  if (!row.contains(tile))
    return;
  // The last remaining tile is emptied in place rather than removed, so the row keeps somewhere to
  // add a picture.
  if (row.size() == 1) {
    tile->setPreviewImage(QString());
    return;
  }
  // Taking the tile out of the layout removes it from tiles() at once, which a running upload
  // relies on to notice that its tile is gone. Deletion is deferred because the tile's own signal
  // may be what led here.
  ui_->hLayoutImgs->removeWidget(tile);
  tile->hide();
  tile->deleteLater();
  const QVector<WidgetImagePreviewFull*> rest = tiles();
  // Deleting B from [A, B, C] leaves only filled tiles, so an empty one is appended. Deleting A
  // from [A, empty] adds nothing, as the empty tile is already there.
  if (std::all_of(rest.begin(), rest.end(), [](auto* t) { return !t->isEmptyImage(); }))
    addEmptyImage();
}

void DialogAdvReport::slot_ImgClicked() {
  auto* tile = qobject_cast<WidgetImagePreviewFull*>(sender());
  RecordFeedbackStep(FeedbackStep::ImageAdd);
  const QString path = QFileDialog::getOpenFileName(this, tr("Open"), pictureFolder(),
                                                    tr("Image Files(*.jpg *.png *.gif)"));
  if (path.isEmpty() || !tile)
    return;
  if (tile->isEmptyImage())
    addImage(path);
  else
    replaceImage(tile, path);
}

void DialogAdvReport::slot_ImgDeleteClicked() {
  RecordFeedbackStep(FeedbackStep::ImageDelete);
  delImage(qobject_cast<WidgetImagePreviewFull*>(sender()));
}

void DialogAdvReport::slot_ImgContextMenu(const QPoint&) {
  auto* tile = qobject_cast<WidgetImagePreviewFull*>(sender());
  if (!tile || tile->isEmptyImage())
    return;
  auto* menu = new QMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setStyleSheet(
      "QMenu {font-size: 13px;background-color:white;border: 1px solid #BBBBBB;}"
      "QMenu::item {padding-left: 30px;padding-top:8px;padding-right: 30px;padding-bottom: 8px;}"
      "QMenu::item:selected {background: #EEEEEE;}");
  // popup() returns at once, so the actions run later, when the tile may already have been
  // deleted; the guarded pointer then turns them into no-ops. The menu has no parent and deletes
  // itself on closing.
  QPointer<WidgetImagePreviewFull> target(tile);
  menu->addAction("Save", this, [this, target] {
    if (target)
      onImageSaveAction(target);
  });
  menu->addAction("Copy", this, [this, target] {
    if (target)
      onImageCopyAction(target);
  });
  menu->popup(QCursor::pos());
}

void DialogAdvReport::onImageSaveAction(WidgetImagePreviewFull* tile) {
  const QString proposed =
      UnusedFileName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), ".jpg");
  Util_SaveFileToPath(this, tile->previewImage(), proposed, "JPG File(*.jpg)");
}

void DialogAdvReport::onImageCopyAction(WidgetImagePreviewFull* tile) {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  // Puts the decoded picture on the clipboard, not the path of its file.
  clipboard->setPixmap(QPixmap(tile->previewImage()));
}

// --- overlays ---

void DialogAdvReport::initMaskLayoutUI() {
  loading_layer_ = new QWidget(this);
  loading_layer_->setObjectName("loadingLayer");
  loading_layer_->setStyleSheet(
      "QWidget{background-color:rgba(255,255,255,180);border-radius:4px;}");
  auto* spinner = new QLabel(loading_layer_);
  spinner->setFixedSize(100, 100);
  spinner->setStyleSheet("background-color:rgba(255,0,0,0)");
  auto* movie = new QMovie(":/imgs/gif_loading", QByteArray(), spinner);
  movie->setScaledSize(QSize(100, 100));
  spinner->setMovie(movie);
  movie->start();
  auto* words = new QLabel("loading", loading_layer_);
  words->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  words->setFixedHeight(24);
  words->setStyleSheet("font:17px ;background-color:rgba(0,0,0,0);color:#F57845;");
  words->setAlignment(Qt::AlignCenter);
  auto* column = new QVBoxLayout;
  column->setSpacing(0);
  column->addStretch();
  column->addWidget(spinner, 0, Qt::AlignHCenter);
  column->addWidget(words);
  column->addStretch();
  auto* row = new QHBoxLayout(loading_layer_);
  row->addStretch();
  row->addLayout(column);
  row->addStretch();
  loading_layer_->hide();

  success_panel_ = makePanel(QMargins(18, 42, 18, 14), "adv_success", "Submission Accepted!");
  auto* success = static_cast<QVBoxLayout*>(success_panel_->layout());
  success->addSpacing(22);
  auto* contact = new QLabel(
      "For further issues, please write to us at support@quorva.example and we will get back to "
      "you.",
      success_panel_);
  contact->setWordWrap(true);
  contact->setStyleSheet("QLabel {font: 14px; font-weight:400; color:#4C4848}");
  auto* contact_row = new QHBoxLayout;
  contact_row->setContentsMargins(28, 0, 28, 0);
  contact_row->addWidget(contact);
  success->addLayout(contact_row);
  success->addStretch();
  QPushButton* ok = makePanelButton("adv_suc");
  success->addWidget(ok, 0, Qt::AlignRight);
  connect(ok, &QPushButton::clicked, this, &QWidget::close);

  failure_panel_ = makePanel(QMargins(18, 84, 18, 14), "adv_failed", "Submission failed!");
  auto* failure = static_cast<QVBoxLayout*>(failure_panel_->layout());
  failure->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(24);
  buttons->addStretch();
  QPushButton* cancel = makePanelButton("adv_cancel");
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);
  buttons->addWidget(cancel);
  retry_button_ = makePanelButton("adv_retry");
  buttons->addWidget(retry_button_);
  failure->addLayout(buttons);

  for (QWidget* overlay : {loading_layer_, success_panel_, failure_panel_})
    overlay->installEventFilter(this);
}

QWidget* DialogAdvReport::makePanel(const QMargins& margins,
                                    const char* icon,
                                    const char* headline) {
  auto* panel = new QWidget(this);
  panel->setStyleSheet("QWidget{background-color:rgba(255,255,255,255); border-radius:4px;}");
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(margins);
  layout->setSpacing(0);
  auto* mark = new QLabel(panel);
  mark->setFixedSize(60, 60);
  mark->setStyleSheet(QString("border-image: url(%1);").arg(getQrcResFullPath(icon)));
  layout->addWidget(mark, 0, Qt::AlignHCenter);
  layout->addSpacing(28);
  auto* words = new QLabel(headline, panel);
  words->setStyleSheet("QLabel {font: 16px; font-weight:600; color:#4C4848}");
  words->setFixedHeight(22);
  words->setAlignment(Qt::AlignCenter);
  layout->addWidget(words);
  panel->hide();
  return panel;
}

QPushButton* DialogAdvReport::makePanelButton(const char* image) {
  // The dialog is only the first parent: adding the button to a panel's layout moves it into that
  // panel, so it shows and hides with it.
  auto* button = new QPushButton(this);
  button->setFixedSize(64, 30);
  const QString name(image);
  setWidgetBackgroundImage(button, name + "_n", name + "_h", name + "_s", "", "");
  return button;
}

void DialogAdvReport::resizeEvent(QResizeEvent* event) {
  // The panels are made in the same call as the loading layer, so this one test covers all three.
  if (loading_layer_) {
    const QRect r = ui_->rootVLayout->contentsRect();
    const QMargins m = ui_->rootVLayout->contentsMargins();
    if (r.right() < r.left() || r.bottom() < r.top())
      return;
    // The loading layer covers the caption too, while the panels start below it and leave it free.
    // With margins of 10, a content area of 400x300 and a caption 30 high, the layer spans y 11 to
    // 309; the panels start at 10 + 30 + 2 = 42 and are 267 high, so they end at 309 as well.
    loading_layer_->setGeometry(m.left(), m.top() + 1, r.width(), r.height() - 2);
    const int top = m.top() + ui_->caption->height() + 2;
    const QRect panel(m.left(), top, r.width(), m.top() + 1 + r.height() - 2 - top);
    success_panel_->setGeometry(panel);
    failure_panel_->setGeometry(panel);
  }
  QDialog::resizeEvent(event);
}

void DialogAdvReport::paintEvent(QPaintEvent* event) {
  handler_->paintBackgroudStyleAsNormal(event);
}

bool DialogAdvReport::nativeEvent(const QByteArray& eventType, void* message, long* result) {
  // The window handler sees each native message first; the base class gets only those it does not
  // claim.
  return handler_->nativeEvent(eventType, message, result) ||
         CDialogBase::nativeEvent(eventType, message, result);
}
