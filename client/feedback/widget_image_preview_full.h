#ifndef CLIENT_FEEDBACK_WIDGET_IMAGE_PREVIEW_FULL_H_
#define CLIENT_FEEDBACK_WIDGET_IMAGE_PREVIEW_FULL_H_

#include <QSize>
#include <QString>
#include <QWidget>

#include "client/feedback/widget_image_preview_status.h"

class QPushButton;
class WidgetImagePreview;

// The largest picture a report takes, in bytes.
constexpr qint64 kMaxReportPictureBytes = 1000000;

// The size a picture is re-encoded at: its own, or fitted into 1920x1080
// when it is wider or taller.
QSize ReportPictureSize(const QSize& picture);

// A 91x91 picture tile of the report: preview, status layer and a round
// delete button. A JPEG (".jpg" in any case) of at most 1,000,000 bytes is
// taken as it is; any other picture is re-encoded into a JPEG in the private
// temporary folder, which the tile owns and deletes when it lets the picture
// go. A picture that cannot be read, or whose copy is still too large, is
// refused with a message box and leaves the tile empty (and no copy behind).
class WidgetImagePreviewFull : public QWidget {
  Q_OBJECT

 public:
  explicit WidgetImagePreviewFull(QWidget* parent = nullptr);
  ~WidgetImagePreviewFull() override;

  // An empty path empties the tile.
  void setPreviewImage(const QString& path);
  // The accepted file: the re-encoded copy where one was made.
  QString previewImage() const;
  bool isEmptyImage() const;

  // Upload state and address; an empty tile stays Empty, and Uploaded
  // without an address becomes UploadFailed.
  void SetStatus(WidgetImagePreviewStatus::Status status, const QString& webUrl);
  WidgetImagePreviewStatus::Status status() const;
  // The address while the status is Uploaded, else "".
  QString webPreviewImageUrl() const;

 signals:
  void btnDeleteClicked();
  void btnImgClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The file the tile shows for `path`, or "" when it refuses it.
  QString acceptedPicture(const QString& path);
  QString reencoded(const QPixmap& picture);

  WidgetImagePreview* preview_;
  WidgetImagePreviewStatus* overlay_;
  QPushButton* delete_button_;
  QString web_url_;
};

// The tile's re-encoded copy lives in the object's property "temp_path_img".
void _addAttachPathImg(QObject* object, const QString& path);
// Deletes that copy, when there is one, and clears the property.
void _removeAttachPathImg(QObject* object);

#endif  // CLIENT_FEEDBACK_WIDGET_IMAGE_PREVIEW_FULL_H_
