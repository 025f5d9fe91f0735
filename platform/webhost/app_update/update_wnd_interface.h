#ifndef PLATFORM_WEBHOST_APP_UPDATE_UPDATE_WND_INTERFACE_H_
#define PLATFORM_WEBHOST_APP_UPDATE_UPDATE_WND_INTERFACE_H_

// The client's update windows as the update controller drives them. The
// prompts and showUpdatedWnd run modal windows on the calling thread (the
// GUI thread); the others may be called from any thread.
class IUpdateWndInterfaceQT {
 public:
  virtual int initView() = 0;
  virtual void destoryView() = 0;
  // 20: update now, 10: later, 0: otherwise.
  virtual int showUpdateMsg(const char* version, const char* detail) = 0;
  virtual int showForceUpdateMsg(const char* version, const char* detail) = 0;
  virtual int updateProgressBegin(bool force) = 0;
  virtual int showUpdateProgress(long long total, long long done, long long speed) = 0;
  virtual int showUpdateError(const char* message) = 0;
  virtual int showUpdateSuccess() = 0;
  virtual void UpdateInstallSuccess() = 0;
  virtual int showUpdatedWnd() = 0;

 protected:
  ~IUpdateWndInterfaceQT() = default;
};

#endif  // PLATFORM_WEBHOST_APP_UPDATE_UPDATE_WND_INTERFACE_H_
