#ifndef CLIENT_PUBLIC_CONFIG_H_
#define CLIENT_PUBLIC_CONFIG_H_

#include <QString>

// The product identity of the client: built-in defaults, overridden as a whole
// by the bundle's Contents/Resources/public_config.json. Read-only once made,
// so any thread may call the getters.
class CPublicConfig {
 public:
  // The process's one instance, read on the first call, which must come after
  // the Qt application exists (the file is found from the program's folder).
  static CPublicConfig* getInstance();

  // An instance read from `path`; the process uses getInstance().
  explicit CPublicConfig(const QString& path);

  bool getChinese() const { return chinese_; }
  QString getMainWndName() const { return mainWndName_; }
  QString getAppName() const { return appName_; }
  QString getAppGuid() const { return appGuid_; }
  QString getUA() const { return ua_; }
  QString getSCAppName() const { return scAppName_; }
  QString getSCBusiness() const { return scBusiness_; }

 private:
  // A file that is missing, unreadable, empty or not a JSON object keeps
  // every default; once it is an object, each of the seven keys is taken
  // from it, a missing or mistyped key giving false or "". A "ua" that is no
  // plain folder name reads as "", as the helper reads it.
  void loadConfig(const QString& path);

  bool chinese_ = false;
  QString mainWndName_ = "QUORVA TEACHER CLIENT";
  QString appName_ = "pc_teacher_client";
  QString appGuid_ = "{7A1D0E55-3C2B-4F81-9D6E-2B45C0A9E713}";
  QString ua_ = "QUORVATEACHER";
  QString scAppName_ = "pc_app_t";
  QString scBusiness_ = "1v1teacher";
};

#endif  // CLIENT_PUBLIC_CONFIG_H_
