#include "tests/feedback/feedback_test_env.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

#include <string>

#include "client/dialogs/dialog_message_box.h"
#include "platform/os/os.h"

namespace feedback_test {
namespace {

std::string Under(const test_support::TempDir& dir, const char* name) {
  return dir.Path(std::string("Пользователь 先生/") + name);
}

}  // namespace

UserFolders::UserFolders()
    : root_(QString::fromStdString(Under(dir_, ""))),
      tmpdir_("TMPDIR", Under(dir_, "tmp").c_str()),
      config_home_("XDG_CONFIG_HOME", Under(dir_, "config").c_str()),
      data_home_("XDG_DATA_HOME", Under(dir_, "data").c_str()),
      state_home_("XDG_STATE_HOME", Under(dir_, "state").c_str()) {
  QDir().mkpath(root_ + "tmp");
  QDir().mkpath(documents());
  test_support::WriteFile(Under(dir_, "config/user-dirs.dirs"),
                          "XDG_DESKTOP_DIR=\"" + desktop().toStdString() + "\"\n" +
                              "XDG_DOCUMENTS_DIR=\"" + documents().toStdString() + "\"\n");
}

QString UserFolders::root() const {
  return root_;
}

QString UserFolders::privateTemp() const {
  return QString::fromStdString(os::PrivateTempDir());
}

QString UserFolders::desktop() const {
  return root_ + "Рабочий стол";
}

QString UserFolders::documents() const {
  return root_ + "Documents";
}

QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

MessageBoxAnswerer::MessageBoxAnswerer() {
  timer_.setInterval(20);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    auto* box = qobject_cast<DialogMessageBox*>(QApplication::activeModalWidget());
    // With no modal window, or one of another type, nothing happens until the next tick 20 ms
    // later.
    if (!box)
      return;
    texts_ << box->findChild<QLabel*>("lblTip")->text();
    box->reject();
  });
  timer_.start();
}

MessageBoxAnswerer::~MessageBoxAnswerer() = default;

}  // namespace feedback_test
