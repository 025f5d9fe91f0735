// Built into a bundle layout whose Resources say Chinese and a version.

#include <QLabel>

#include <gtest/gtest.h>

#include "client/update/dialog_update.h"
#include "client/update/dialog_updated.h"
#include "client/update/dialog_updating.h"
#include "tests/client_update/update_ui.h"

namespace {

// The name must belong to a QLabel child: findChild() returns null otherwise, and the result is
// dereferenced at once.
QString Text(QWidget& window, const char* label) {
  return window.findChild<QLabel*>(label)->text();
}

TEST(UpdateWindowsBundleTest, ChineseTextsButTheUpToDateDetailStaysEnglish) {
  update_ui::Start();
  DialogUpdate normal(nullptr, false);
  // The version goes in bare: the normal prompt puts a capital V before it, the forced one a small
  // v.
  normal.setUpdateMessage("2.0.0", "");
  EXPECT_EQ(Text(normal, "lblVersion"), QString::fromUtf8("发现新版本 | V2.0.0"));
  DialogUpdate forced(nullptr, true);
  forced.setForceUpdateMessage("2.0.0", "");
  EXPECT_EQ(Text(forced, "lblVersion"), QString::fromUtf8("发现v2.0.0版本，需要立即升级"));

  DialogUpdating progress(nullptr, false);
  EXPECT_EQ(Text(progress, "lblDownloading"), QString::fromUtf8("下载中"));
  EXPECT_EQ(Text(progress, "lblDownloadtime"), QString::fromUtf8("可能需要几分钟，请稍等"));

  DialogUpdated upToDate(nullptr);
  // No version is passed in here; the expected one comes from the bundle layout, so the two have
  // to change together.
  EXPECT_EQ(Text(upToDate, "lblVersion"), QString::fromUtf8("版本 V2.7.13-beta"));
  EXPECT_EQ(Text(upToDate, "lblUpdateDetail"), "Already updated to the latest Version");
}

}  // namespace
