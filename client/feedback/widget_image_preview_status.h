#ifndef CLIENT_FEEDBACK_WIDGET_IMAGE_PREVIEW_STATUS_H_
#define CLIENT_FEEDBACK_WIDGET_IMAGE_PREVIEW_STATUS_H_

#include <QWidget>

// The transparent layer over a picture tile: the "+" and "Upload image"
// invitation with a 2-px frame while the tile is empty, a thin frame in every
// other state.
class WidgetImagePreviewStatus : public QWidget {
  Q_OBJECT

 public:
  enum Status { Empty = 0, Ready = 1, Uploading = 2, Uploaded = 3, UploadFailed = 4 };

  explicit WidgetImagePreviewStatus(QWidget* parent = nullptr);

  void setStatus(Status status);
  Status status() const { return status_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Status status_ = Empty;
};

#endif  // CLIENT_FEEDBACK_WIDGET_IMAGE_PREVIEW_STATUS_H_
