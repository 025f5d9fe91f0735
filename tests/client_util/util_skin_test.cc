/*
 * Checks how the client picks, applies and scales its images: the resource folder for the screen's
 * ratio, the style-sheet rules for button images, nine-patch drawing and proportional sizes. Most
 * tests walk a table of inputs and exact results, and the nine-patch ones compare the painted
 * target pixel by pixel. Tests that touch widgets or pixmaps first call client_test::App(),
 * because Qt needs an application object for them; the size test is plain arithmetic and does
 * without.
 */
#include "client/util/util_skin.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "client/util/util_screen.h"
#include "tests/client/client_test_env.h"

namespace {

// Also run with QT_SCALE_FACTOR 2 and 1.0000001 (see CMakeLists.txt).
TEST(SkinPath, FollowsThePrimaryScreensRatio) {
  client_test::App();
  // The expected folder follows from the variable the test was started with. Only "2" selects
  // imgs-2; a factor of 1.0000001 must still give the ordinary images, so a ratio barely above 1
  // does not count as high.
  const char* factor = std::getenv("QT_SCALE_FACTOR");
  const bool doubled = factor && std::string(factor) == "2";
  EXPECT_EQ(getQrcResFullPath("btn_home_n"), doubled ? ":/imgs-2/btn_home_n" : ":/imgs/btn_home_n")
      << (factor ? factor : "unset");
  EXPECT_EQ(Util_IsScreenHighDPI(nullptr), doubled);
}

TEST(SkinStyleSheet, RewritesBorderImagesAndKeepsTheRest) {
  client_test::App();
  // The space after each rule belongs to the result: the comparison is on the exact text.
  const QString save =
      "QPushButton{border-image: url(:/imgs/btn_save_n);} "
      "QPushButton:hover{border-image: url(:/imgs/btn_save_h);} "
      "QPushButton:pressed{border-image: url(:/imgs/btn_save_s);} ";
  // A sheet before the call, the five names, and the sheet expected after it; an empty name adds
  // no rule.
  struct Case {
    const char* label;
    QString sheet;
    QStringList names;  // normal, hover, pressed, focus, disabled
    QString result;
  } cases[] = {
      {"old image replaced",
       "QPushButton{border-image: url(:/imgs/a);}",
       {"btn_save_n", "btn_save_h", "btn_save_s", "", ""},
       save},
      {"no names: untouched",
       "QPushButton{border-image: url(:/imgs/a);}\ncolor: red",
       {"", "", "", "", ""},
       "QPushButton{border-image: url(:/imgs/a);}\ncolor: red"},
      {"sheet ending in ;",
       "color: red;",
       {"x", "", "", "", ""},
       "color: red;QPushButton{border-image: url(:/imgs/x);} "},
      {"sheet ending otherwise",
       "QLabel{color: red}",
       {"x", "", "", "", ""},
       "QLabel{color: red};QPushButton{border-image: url(:/imgs/x);} "},
      {"unclosed declaration cut to the end",
       "color: red; border-image: url(:/imgs/a) ",
       {"x", "", "", "", ""},
       "color: red; ;QPushButton{border-image: url(:/imgs/x);} "},
      {"line feeds dropped, state blocks emptied",
       "QPushButton:hover { border-image: url(a); }\nQPushButton{color: blue;}",
       {"", "h", "", "f", "d"},
       "QPushButton{color: blue;};QPushButton:hover{border-image: url(:/imgs/h);} "
       "QPushButton:focus{border-image: url(:/imgs/f);} "
       "QPushButton:!enabled{border-image: url(:/imgs/d);} "},
  };
  // Old border-image declarations are cut out, blocks left empty are dropped, and the new rules
  // are appended, after a ";" unless the remaining sheet is empty or already ends in one. An
  // unclosed declaration is cut to the end: "color: red; " remains, ends in a space, and so gets a
  // second ";". With no names at all even the line feed stays.
  for (const Case& c : cases) {
    QPushButton button;
    button.setStyleSheet(c.sheet);
    setWidgetBackgroundImage(&button, c.names[0], c.names[1], c.names[2], c.names[3], c.names[4]);
    EXPECT_EQ(button.styleSheet(), c.result) << c.label;
  }

  QToolButton tool;
  setWidgetBackgroundImage(&tool, "t_n", "", "", "", "");
  EXPECT_EQ(tool.styleSheet(), "QToolButton{border-image: url(:/imgs/t_n);} ")
      << "the most derived class names the rules";
  // A null widget has to be ignored; the check is that the call returns.
  setWidgetBackgroundImage(nullptr, "x", "", "", "", "");
}

TEST(NinePatch, CornersStayAndEdgesAndCentreStretch) {
  client_test::App();
  // A 3 x 3 source, one colour per piece.
  QImage image(3, 3, QImage::Format_ARGB32);
  // Red follows the column and green the row, with values 40, 120 and 200, so all nine pixels
  // differ and a misplaced piece is noticed.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      image.setPixel(x, y, qRgb(40 + 80 * x, 40 + 80 * y, 200));
  const QPixmap source = QPixmap::fromImage(image);
  QPixmap target(7, 5);
  ASSERT_TRUE(Util_NinePatch(source, QPoint(1, 1), QPoint(1, 1), target));
  const QImage painted = target.toImage();
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      // With margins of 1 the target's outer columns 0 and 6 come from source columns 0 and 2, and
      // columns 1 to 5 all from the middle one; the rows work the same way.
      const int piece_x = x == 0 ? 0 : x == 6 ? 2 : 1;
      const int piece_y = y == 0 ? 0 : y == 4 ? 2 : 1;
      EXPECT_EQ(painted.pixel(x, y), image.pixel(piece_x, piece_y)) << x << "," << y;
    }
  }
}

// A 4 x 4 source with one opaque pixel onto an 8 x 8 target: a zero
// margin leaves its pieces out instead of drawing the whole source.
TEST(NinePatch, ZeroMarginsDrawNothingForTheirPieces) {
  client_test::App();
  // The centre case stretches 4 pixels to 8, so source pixel 3 covers targets 6 and 7 both ways.
  // Without top and bottom margins the right column keeps its width of 1 while its height doubles:
  // (3, 0) becomes (7, 0) and (7, 1).
  struct Case {
    const char* label;
    QPoint topLeft, bottomRight, opaque;
    std::vector<QPoint> painted;
  } cases[] = {
      {"no left margin", {0, 1}, {1, 1}, {3, 3}, {{7, 7}}},
      {"no margins: all centre", {0, 0}, {0, 0}, {3, 3}, {{6, 6}, {7, 6}, {6, 7}, {7, 7}}},
      {"no top or bottom margin", {1, 0}, {1, 0}, {3, 0}, {{7, 0}, {7, 1}}},
  };
  for (const Case& c : cases) {
    QImage image(4, 4, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without the fill the alpha check would be meaningless.
    image.fill(Qt::transparent);
    image.setPixel(c.opaque, qRgb(200, 30, 30));
    QPixmap target(8, 8);
    ASSERT_TRUE(Util_NinePatch(QPixmap::fromImage(image), c.topLeft, c.bottomRight, target));
    const QImage painted = target.toImage();
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool expected =
            std::find(c.painted.begin(), c.painted.end(), QPoint(x, y)) != c.painted.end();
        EXPECT_EQ(qAlpha(painted.pixel(x, y)) != 0, expected) << c.label << ": " << x << "," << y;
      }
    }
  }
}

TEST(NinePatch, EmptySourceOrTargetLeavesTheTargetAlone) {
  client_test::App();
  // Source and target differ in colour, so painting in spite of the empty partner would show.
  QPixmap red(4, 4);
  red.fill(Qt::red);
  QPixmap target(4, 4);
  target.fill(Qt::green);
  EXPECT_FALSE(Util_NinePatch(QPixmap(), QPoint(1, 1), QPoint(1, 1), target));
  EXPECT_EQ(target.toImage().pixel(0, 0), QColor(Qt::green).rgb());
  QPixmap empty;
  // A null target is refused and stays null; it is not given a size.
  EXPECT_FALSE(Util_NinePatch(red, QPoint(1, 1), QPoint(1, 1), empty));
  EXPECT_TRUE(empty.isNull());
}

TEST(ScaleSize, KeepsTheAspectRatio) {
  // The smaller of the two ratios is used, or the larger when expanding: 200 x 100 in 100 x 100
  // has ratios 0.5 and 1, giving 100 x 50 or 200 x 100. Small sizes grow too, 50 x 100 by 3 to 150
  // x 300. A zero or negative side, in the size or the bound, gives 0 x 0.
  struct Case {
    QSize size, bound;
    bool expanding;
    QSize result;
  } cases[] = {
      {{200, 100}, {100, 100}, false, {100, 50}}, {{200, 100}, {100, 100}, true, {200, 100}},
      {{50, 100}, {200, 300}, false, {150, 300}}, {{0, 100}, {100, 100}, false, {0, 0}},
      {{100, 100}, {100, 0}, true, {0, 0}},       {{-5, 100}, {100, 100}, false, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Util_ProportionalScaleSize(c.size, c.bound, c.expanding), c.result)
        << c.size.width() << "x" << c.size.height() << " in " << c.bound.width() << "x"
        << c.bound.height() << (c.expanding ? " expanding" : "");
  }
}

}  // namespace
