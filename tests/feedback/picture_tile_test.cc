/*
 * Checks what a picture tile does with an offered file: show the file itself, show a re-encoded
 * copy from the private temporary folder, or refuse it with a message box. The tests write
 * generated pictures into a temporary home, hand them to a tile and then look at the tile's state
 * and at the files left on disk. The tile owns its copies but never the offered file, so the
 * temporary folder has to be empty once the tile is cleared or destroyed.
 */
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "client/feedback/widget_image_preview_full.h"
#include "client/resources/client_resources.h"
#include "tests/feedback/feedback_test_env.h"

namespace {

using feedback_test::FilesIn;
using feedback_test::MessageBoxAnswerer;
using feedback_test::UserFolders;

QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QImage Plain(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(40, 120, 200));
  return image;
}

// Random pixels hardly compress, so this picture stays over the size limit even after it is
// re-encoded. The OR keeps the top byte at 0xff, as Format_RGB32 requires.
QImage Noise(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  auto* random = QRandomGenerator::global();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, random->generate() | 0xff000000u);
  return image;
}

// A decodable JPEG padded after its end marker to exactly `size` bytes.
QByteArray JpegOfSize(qint64 size) {
  QByteArray bytes = Encoded(Plain(64, 64), "jpg");
  // `size` must not be below the encoded picture's own length, since padding can only add bytes.
  bytes.append(QByteArray(size - bytes.size(), '\0'));
  return bytes;
}

struct TileCase {
  const char* name;
  const char* file_name;
  // A function rather than the bytes, so that each picture is built only when its row runs.
  std::function<QByteArray()> content;
  // Kept: the tile shows the offered file itself. Otherwise a copy of
  // `copy_size`, or refused with `message` when that is set.
  bool kept;
  QSize copy_size;
  const char* message;
};

class PictureTileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    client_test::App();
    InitClientResources();
  }

  // The file is closed when this returns, so the tile finds its whole content on disk.
  QString Offer(const char* name, const QByteArray& content) {
    const QString path = folders_.root() + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }

  UserFolders folders_;
};

TEST_F(PictureTileTest, TakesSmallJpegsAsTheyAreAndReencodesTheRest) {
  // A JPEG of 1000000 bytes is kept and one of 1000001 is re-encoded. The suffix counts too:
  // "CAPS.JPG" is kept, while "small.jpeg" is copied although it is small. Large pictures shrink
  // in proportion to fit 1920 by 1080: 3840x2160 is halved, and 1000x3000 is scaled by 0.36 to
  // 360x1080. Smaller ones are not enlarged, so 30x20 stays as it is.
  const TileCase cases[] = {
      {"jpeg of exactly the limit", "exact.jpg", [] { return JpegOfSize(1000000); }, true, {}, ""},
      {"one byte over the limit",
       "over.jpg",
       [] { return JpegOfSize(1000001); },
       false,
       {64, 64},
       ""},
      {"capital suffix", "CAPS.JPG", [] { return JpegOfSize(5000); }, true, {}, ""},
      {"jpeg suffix", "small.jpeg", [] { return JpegOfSize(5000); }, false, {64, 64}, ""},
      {"small png", "small.png", [] { return Encoded(Plain(30, 20), "png"); }, false, {30, 20}, ""},
      {"wide picture",
       "wide.png",
       [] { return Encoded(Plain(3840, 2160), "png"); },
       false,
       {1920, 1080},
       ""},
      {"tall picture",
       "tall.png",
       [] { return Encoded(Plain(1000, 3000), "png"); },
       false,
       {360, 1080},
       ""},
      {"text named jpg",
       "notes.jpg",
       [] { return QByteArray("not a picture\n"); },
       false,
       {},
       "Can't Load the picture!"},
      {"noise over the limit",
       "noise.png",
       [] { return Encoded(Noise(1600, 1000), "png"); },
       false,
       {},
       "No larger than 1 MB!"},
  };
  for (const TileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString offered = Offer(c.file_name, c.content());
    // This must exist before the picture is offered, because a refusal opens a modal box and the
    // call would not return until something closed it.
    MessageBoxAnswerer answerer;
    auto tile = std::make_unique<WidgetImagePreviewFull>();
    tile->setPreviewImage(offered);

    const bool refused = *c.message != '\0';
    EXPECT_EQ(tile->isEmptyImage(), refused);
    EXPECT_EQ(tile->status(),
              refused ? WidgetImagePreviewStatus::Empty : WidgetImagePreviewStatus::Ready);
    EXPECT_EQ(answerer.texts(), refused ? QStringList{c.message} : QStringList{});
    if (c.kept) {
      EXPECT_EQ(tile->previewImage(), offered);
    } else if (!refused) {
      const QString copy = tile->previewImage();
      EXPECT_EQ(QFileInfo(copy).absolutePath(), folders_.privateTemp());
      EXPECT_EQ(QImage(copy).size(), c.copy_size);
      EXPECT_LE(QFileInfo(copy).size(), kMaxReportPictureBytes);
    } else {
      EXPECT_EQ(tile->previewImage(), QString());
    }
    // The tile is destroyed before the folder is checked, since its copy may stay for as long as
    // it lives. The offered file must survive this.
    tile.reset();
    EXPECT_TRUE(QFileInfo::exists(offered));
    EXPECT_EQ(FilesIn(folders_.privateTemp()), QStringList{});
  }
}

TEST_F(PictureTileTest, ACopyLivesAsLongAsTheTileShowsIt) {
  const QString first = Offer("first.png", Encoded(Plain(40, 40), "png"));
  const QString second = Offer("second.png", Encoded(Plain(50, 50), "png"));
  WidgetImagePreviewFull tile;
  tile.setPreviewImage(first);
  tile.setPreviewImage(second);
  // The first copy is gone; only the second one's is left.
  EXPECT_EQ(FilesIn(folders_.privateTemp()),
            QStringList{QFileInfo(tile.previewImage()).fileName()});
  EXPECT_EQ(QImage(tile.previewImage()).size(), QSize(50, 50));
  // A null path clears the tile, and the copy it was showing goes at once, without waiting for the
  // tile's end.
  tile.setPreviewImage(QString());
  EXPECT_TRUE(tile.isEmptyImage());
  EXPECT_EQ(FilesIn(folders_.privateTemp()), QStringList{});
}

TEST_F(PictureTileTest, UploadStatusNeedsAPictureAndAnAddress) {
  using S = WidgetImagePreviewStatus;
  // A status is accepted only as far as the tile can back it up. Without a picture it stays Empty,
  // and Uploaded without an address turns into UploadFailed. The address is given out only in the
  // Uploaded state, so the last row drops the one it was passed.
  struct {
    bool filled;
    S::Status given;
    const char* url;
    S::Status shown;
    const char* address;
  } const cases[] = {
      {false, S::Uploaded, "https://store/a.jpg", S::Empty, ""},
      {true, S::Uploading, "", S::Uploading, ""},
      {true, S::Uploaded, "", S::UploadFailed, ""},
      {true, S::Uploaded, "https://store/a.jpg", S::Uploaded, "https://store/a.jpg"},
      {true, S::UploadFailed, "https://store/a.jpg", S::UploadFailed, ""},
  };
  const QString picture = Offer("p.jpg", JpegOfSize(2000));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    WidgetImagePreviewFull tile;
    if (c.filled)
      tile.setPreviewImage(picture);
    tile.SetStatus(c.given, c.url);
    EXPECT_EQ(tile.status(), c.shown);
    EXPECT_EQ(tile.webPreviewImageUrl(), QString(c.address));
  }
}

}  // namespace
