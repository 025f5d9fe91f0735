#ifndef CLIENT_FEEDBACK_DIALOG_ADV_REPORT_H_
#define CLIENT_FEEDBACK_DIALOG_ADV_REPORT_H_

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <mutex>
#include <thread>

#include "client/dialogs/dialog_base.h"
#include "client/feedback/report_categories.h"

class QLabel;
class NetworkManager;
class NetworkReply_Qiniu;
class QNetworkReply;
class QPushButton;
class Ui_DialogAdvReport;
class WidgetImagePreviewFull;
class WindowHandler;

// The feedback form: a category, a description of at most 1500 characters,
// up to three picture tiles (an empty one, when there is one, last) and the
// consent to send the client's logs, which is the user setting
// "advice"."up_log". While it is open it replaces the built-in categories by
// the classroom service's list, keeping the chosen category by its id, and
// reads the login (user id from the browser's cookies, class id from the
// page address). Everything runs on the GUI thread.
//
// The parent carries the properties "render_pid" and "cur_url"; the dialog
// takes them over and clears them on the parent. The submission works on
// what the accessors below give and drives the three overlays; Confirm and
// Retry are its buttons. While an overlay shows, the form under it takes no
// input, keys included.
class DialogAdvReport : public CDialogBase {
  Q_OBJECT

 public:
  DialogAdvReport(QString picturePath, QWidget* parent);
  ~DialogAdvReport() override;

  // No submission step is running (the loading overlay is hidden).
  bool allowElegantClose() override;
  // Every way out (Escape, the caption's or the window manager's close)
  // comes here; a close while a step runs ends the run's transfers first,
  // so the dialog goes at once.
  void done(int result) override;

  // Pictures: the last tile takes a new one, and an empty tile follows while
  // fewer than three are filled.
  void addImage(const QString& path);
  // A filled tile takes another picture; when that is refused the tile goes,
  // so that no empty tile is left in the middle.
  void replaceImage(WidgetImagePreviewFull* tile, const QString& path);
  void delImage(WidgetImagePreviewFull* tile);
  QVector<WidgetImagePreviewFull*> tiles() const;

  QString adviceText() const;
  // The selected category; -1 and "" while none is selected.
  int categoryId() const;
  QString categoryText() const;
  bool logConsent() const;
  QString userId() const { return user_id_; }
  QString classId() const { return class_id_; }

 public slots:
  void showMaskLoadingLayout(bool isShow);
  // The classroom service's answer to the category list request.
  void onCategoryListReply(QNetworkReply* reply);

  // The submission (dialog_adv_report_submit.cc): Confirm starts a run of
  // steps, each ending in uploadAllResult: every picture not yet uploaded,
  // then, with the consent, the renderer's dump and the client's log zipped
  // and uploaded, then the feedback record posted. A failed run shows the
  // failure panel; Retry resumes where it stopped. Confirm starts a
  // 60-second limit that fails the run when its next step begins. One
  // Confirm makes one run; one given before the login is read waits for it,
  // as the record names the user and the class.
  void slot_ComfirmClicked();
  void onRetryClicked();
  void uploadAll();
  void onUploadAllResult(bool isSuccess, QString errMessage);
  // The zip that the log worker made; this dialog removes it.
  void UploadLogFilesInMainThread(QString zipPathName);

 signals:
  void uploadAllResult(bool isSuccess, QString errMessage);

 protected:
  void timerEvent(QTimerEvent* event) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

 private:
  void initCategories();
  void initMaskLayoutUI();
  QWidget* makePanel(const QMargins& margins, const char* icon, const char* headline);
  QPushButton* makePanelButton(const char* image);
  void placeCategoryHint();
  void coverForm();
  void autoEnabledComfirmBtn();
  void onCategoryIndexChanged(int index);
  void onAdviceTextChanged();
  // Keeps the description within its limit, cutting what came last.
  void slot_EditTextChanged();
  void onLogConsentChanged();
  void showCategories(const QVector<ReportCategory>& categories);

  void onStartRequests();
  void getCategoryOnline();
  void getLoginInfo();

  void addEmptyImage();
  bool setImage(WidgetImagePreviewFull* tile, const QString& path);
  void slot_ImgClicked();
  void slot_ImgDeleteClicked();
  void slot_ImgContextMenu(const QPoint& position);
  void onImageSaveAction(WidgetImagePreviewFull* tile);
  void onImageCopyAction(WidgetImagePreviewFull* tile);

  void initSubmission();
  void startRun();
  // Ends a run under way at once: its transfers, its timer and its overlay.
  void endRunningSteps();
  void StaratTimerComfirmTimeOut(bool start);
  bool uploadPictures();
  WidgetImagePreviewFull* findFirstUnUploadImage() const;
  // `tile` is null once it was deleted during the upload.
  void onPictureUploaded(NetworkManager* manager,
                         NetworkReply_Qiniu* reply,
                         QPointer<WidgetImagePreviewFull> tile);
  bool uploadLogs();
  // On the log worker: dumps renderer `pid` and zips the dump and the log.
  void dumpAndZipLogs(int pid);
  void onLogZipUploaded(NetworkManager* manager, NetworkReply_Qiniu* reply, const QString& zipPath);
  void postReport();
  void onReportPosted(NetworkManager* manager, QNetworkReply* reply);
  // Joins the log worker, so none outlives the dialog, and removes the zips
  // it made that no upload has finished with.
  void endSubmission();

  Ui_DialogAdvReport* ui_;
  QMetaObject::Connection category_connection_;
  WindowHandler* handler_ = nullptr;
  QWidget* loading_layer_ = nullptr;
  QWidget* success_panel_ = nullptr;
  QWidget* failure_panel_ = nullptr;
  // The failure panel's Retry, which the submission answers.
  QPushButton* retry_button_ = nullptr;
  QLabel* category_hint_ = nullptr;
  bool login_read_ = false;
  // The login read has ended; a Confirm before that is held.
  bool login_in_ = false;
  bool confirm_held_ = false;
  QString user_id_;
  QString class_id_;

  int confirm_timer_id_ = -1;
  bool abort_flag_ = false;
  std::thread log_worker_;
  // Guards the zip the worker handed over and this dialog has not taken yet.
  std::mutex zip_lock_;
  QString handed_zip_;
  // The zip being uploaded; removed when the result comes or the dialog goes.
  QString uploading_zip_;
};

#endif  // CLIENT_FEEDBACK_DIALOG_ADV_REPORT_H_
