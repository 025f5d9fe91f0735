#ifndef CLIENT_FEEDBACK_WIDGET_IMAGE_PREVIEW_H_
#define CLIENT_FEEDBACK_WIDGET_IMAGE_PREVIEW_H_

#include <QString>
#include <QWidget>

// Paints one picture file scaled into the widget, keeping its aspect ratio
// and centred; with the frame on, a 1-px outline along the edge (black while
// there is no picture file).
class WidgetImagePreview : public QWidget {
  Q_OBJECT

 public:
  explicit WidgetImagePreview(QWidget* parent = nullptr, bool frame = false);

  // For designer forms, which build the widget with its parent only.
  void setFrame(bool frame);
  void setPreviewImage(const QString& path);
  QString previewImage() const { return path_; }
  // The path names an existing regular file.
  bool imgVaild() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString path_;
  bool frame_;
};

#endif  // CLIENT_FEEDBACK_WIDGET_IMAGE_PREVIEW_H_
