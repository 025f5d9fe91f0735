/*
 * Holds the drawing code for the pictures of the skin and the tables that name them. SkinImages()
 * turns the tables into a flat list, binding each row and button state to a draw function that
 * runs only when the caller supplies a painter. Buttons come in three families, each with one
 * routine that paints the background for a state and then the glyph or label on top. The helpers
 * share no state but the painter, whose pen and brush they leave changed, so each routine sets
 * what it needs first. The spinner is drawn apart from the list, as finished images.
 */
#include "skin_art.h"

#include <QFontMetricsF>
#include <QtMath>

namespace {

// One flat palette for every picture.
const QColor kOrange(0xF5, 0x78, 0x45);
const QColor kOrangeHover(0xF7, 0x8D, 0x61);
const QColor kOrangePressed(0xDC, 0x64, 0x34);
const QColor kOrangeTint(0xFF, 0xF1, 0xEB);
const QColor kInk(0x4C, 0x48, 0x48);
const QColor kLine(0xC8, 0xC8, 0xC8);
const QColor kMuted(0xE3, 0xE3, 0xE3);
const QColor kGreen(0x35, 0xC2, 0x6B);
const QColor kRed(0xF5, 0x48, 0x4A);
const QColor kWhite(Qt::white);

// kDisabled is not in the table of button states below; it is added by hand for the rows that ask
// for it.
enum class State { kNormal, kHover, kPressed, kDisabled };

// Ties a state to the ending of the picture's name; the pressed picture ends in "_s", not "_p".
struct StateSuffix {
  State state;
  const char* suffix;
};
const StateSuffix kButtonStates[] = {{State::kNormal, "_n"},
                                     {State::kHover, "_h"},
                                     {State::kPressed, "_s"}};

// Round caps reach half the pen width past the end points, so the glyphs keep that much room from
// the edge.
QPen RoundPen(const QColor& colour, qreal width) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// --- caption buttons -------------------------------------------------------

struct CaptionKind {
  const char* name;
  QColor fill, rim, glyph;
  std::function<void(QPainter&)> drawGlyph;  // in a 12 x 12 box
};

// Draws with the pen the caller has set, as the other glyph functions do.
void CrossGlyph(QPainter& p) {
  p.drawLine(QPointF(4, 4), QPointF(8, 8));
  p.drawLine(QPointF(8, 4), QPointF(4, 8));
}
void DashGlyph(QPainter& p) {
  p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
}
// The circle ends 0.5 from the box edge and its rim adds 0.3 outside that, so nothing is cut off
// in the 12 x 12 box.
void CaptionCircle(QPainter& p, const QColor& fill, const QColor& rim) {
  p.setPen(QPen(rim, 0.6));
  p.setBrush(fill);
  p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
}

void CaptionButton(QPainter& p, const CaptionKind& kind, State state) {
  // Only a press changes the circle: darker(118) divides the brightness by 1.18, taking 255 to
  // about 216.
  CaptionCircle(p, state == State::kPressed ? kind.fill.darker(118) : kind.fill, kind.rim);
  // At rest the button is a plain coloured circle; the glyph shows on hover and press.
  if (state == State::kNormal)
    return;
  QPen pen = RoundPen(kind.glyph, 1.2);
  p.setPen(pen);
  p.setBrush(kind.glyph);
  kind.drawGlyph(p);
}

void ExpandGlyph(QPainter& p) {
  // The triangles are filled, not stroked, so the colour is taken from the pen before the pen is
  // switched off.
  QColor ink = p.pen().color();
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPolygon(QPolygonF({{3.5, 3.5}, {7.2, 3.5}, {3.5, 7.2}}));
  p.drawPolygon(QPolygonF({{8.5, 8.5}, {4.8, 8.5}, {8.5, 4.8}}));
}

// Rows must stay in static storage: the draw functions made in SkinImages() keep references to
// them. The same holds for the other two button tables.
const CaptionKind kCaptionKinds[] = {
    {"mac_close", QColor(0xFF, 0x5F, 0x57), QColor(0xE0, 0x44, 0x3E), QColor(0x4D, 0x00, 0x00),
     CrossGlyph},
    {"mac_min", QColor(0xFE, 0xBC, 0x2E), QColor(0xDE, 0xA1, 0x23), QColor(0x99, 0x57, 0x00),
     DashGlyph},
    {"mac_fullscreen", QColor(0x28, 0xC8, 0x40), QColor(0x1A, 0xAB, 0x29), QColor(0x00, 0x65, 0x00),
     ExpandGlyph},
};

// --- toolbar buttons -------------------------------------------------------

struct ToolKind {
  const char* name;
  bool placeholder;  // the designer form names the bare name before skinning
  std::function<void(QPainter&)> drawGlyph;  // in a 24 x 24 box, pen already set
};

// The mirror image of NextGlyph about x = 12: 14 faces 10 and 8.5 faces 15.5.
void PrevGlyph(QPainter& p) {
  p.drawPolyline(QPolygonF({{14, 6.5}, {8.5, 12}, {14, 17.5}}));
}
void NextGlyph(QPainter& p) {
  p.drawPolyline(QPolygonF({{10, 6.5}, {15.5, 12}, {10, 17.5}}));
}
void RefreshGlyph(QPainter& p) {
  QRectF ring(6, 6, 12, 12);
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The arc
  // starts at 60 degrees and sweeps 300, leaving the gap between 0 and 60.
  p.drawArc(ring, 60 * 16, 300 * 16);
  QColor ink = p.pen().color();
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  // The arrowhead sits over the arc's start, near (15, 6.8), with its tip pointing into the gap.
  p.drawPolygon(QPolygonF({{12.5, 3.2}, {17.2, 6.4}, {12.3, 9.0}}));
}
void HomeGlyph(QPainter& p) {
  p.drawPolyline(QPolygonF({{5, 12}, {12, 5.5}, {19, 12}}));
  p.drawPolyline(QPolygonF({{7.5, 10.5}, {7.5, 18.5}, {16.5, 18.5}, {16.5, 10.5}}));
  p.drawLine(QPointF(12, 18.5), QPointF(12, 15));
}
void CaptureGlyph(QPainter& p) {
  p.drawRoundedRect(QRectF(4.5, 8, 15, 10.5), 2, 2);
  // An open line whose two ends rest on the top edge of the camera body at y = 8.
  p.drawPolyline(QPolygonF({{9, 8}, {10, 6}, {14, 6}, {15, 8}}));
  p.drawEllipse(QPointF(12, 13.2), 2.8, 2.8);
}
void MenuGlyph(QPainter& p) {
  // All three values are written as doubles because the braced list must deduce a single type; a
  // bare 12 would not compile.
  for (qreal y : {7.5, 12.0, 16.5})
    p.drawLine(QPointF(6, y), QPointF(18, y));
}

const ToolKind kToolKinds[] = {
    {"btn_prew", true, PrevGlyph},        {"btn_next", true, NextGlyph},
    {"btn_refresh", true, RefreshGlyph},  {"btn_home", true, HomeGlyph},
    {"btn_capture", false, CaptureGlyph}, {"btn_menu", true, MenuGlyph},
};

void ToolButton(QPainter& p, const ToolKind& kind, State state) {
  // The normal state has no plate, so the toolbar shows through around the glyph.
  if (state != State::kNormal) {
    p.setPen(Qt::NoPen);
    p.setBrush(state == State::kPressed ? QColor(0xC2, 0xC9, 0xCF) : QColor(0xD7, 0xDC, 0xE0));
    p.drawRoundedRect(QRectF(0, 0, 24, 24), 4, 4);
  }
  // Undoes the plate's brush and missing pen; without this the body and lens of CaptureGlyph would
  // be filled and no strokes would appear.
  p.setBrush(Qt::NoBrush);
  p.setPen(
      RoundPen(state == State::kNormal ? QColor(0x5B, 0x61, 0x66) : QColor(0x3A, 0x3F, 0x44), 1.6));
  kind.drawGlyph(p);
}

// --- labelled buttons ------------------------------------------------------

enum class Look { kFilled, kOutlined, kQuiet };

// The colours of one labelled button; the order matters, since FaceOf() fills it by position.
struct Face {
  QColor fill, rim, text;
};

// Each look shows its states differently: a filled button changes fill and rim together, an
// outlined one turns solid orange with white text when pressed, and a quiet one only darkens its
// fill. Disabled buttons lose the orange in every look.
Face FaceOf(Look look, State state) {
  switch (look) {
    case Look::kFilled:
      switch (state) {
        case State::kNormal:
          return {kOrange, kOrange, kWhite};
        case State::kHover:
          return {kOrangeHover, kOrangeHover, kWhite};
        case State::kPressed:
          return {kOrangePressed, kOrangePressed, kWhite};
        case State::kDisabled:
          return {kMuted, kMuted, kWhite};
      }
      break;
    case Look::kOutlined:
      switch (state) {
        case State::kNormal:
          return {kWhite, kOrange, kOrange};
        case State::kHover:
          return {kOrangeTint, kOrange, kOrange};
        case State::kPressed:
          return {kOrange, kOrange, kWhite};
        case State::kDisabled:
          return {kWhite, kMuted, QColor(0xC4, 0xC4, 0xC4)};
      }
      break;
    case Look::kQuiet:
      switch (state) {
        case State::kNormal:
          return {kWhite, kLine, kInk};
        case State::kHover:
          return {QColor(0xF4, 0xF4, 0xF4), kLine, kInk};
        case State::kPressed:
          return {QColor(0xE4, 0xE4, 0xE4), kLine, kInk};
        case State::kDisabled:
          return {kWhite, kMuted, QColor(0xC4, 0xC4, 0xC4)};
      }
      break;
  }
  // Reached only by a value outside the enums, and gives invalid colours.
  return {};
}

// The largest font up to `pixelSize` in which `label` fits `width`.
QFont LabelFont(const QString& label, int pixelSize, qreal width, QFont::Weight weight) {
  QFont font("DejaVu Sans");
  font.setWeight(weight);
  // Hinting would round glyph widths to whole pixels and make the fit depend on the scale.
  font.setHintingPreference(QFont::PreferNoHinting);
  // Steps down one pixel at a time and stops at 8 without measuring, so a label too long even for
  // that size runs past the width.
  for (font.setPixelSize(pixelSize); font.pixelSize() > 8;
       font.setPixelSize(font.pixelSize() - 1)) {
    if (QFontMetricsF(font).horizontalAdvance(label) <= width)
      break;
  }
  return font;
}

void LabelledButton(QPainter& p, const QSizeF& size, const QString& label, Look look, State state) {
  Face face = FaceOf(look, state);
  // A 1 px line is centred on its path, so the half-pixel inset puts the rim exactly on the
  // outermost pixels at 1x.
  QRectF body(0.5, 0.5, size.width() - 1, size.height() - 1);
  p.setPen(QPen(face.rim, 1));
  p.setBrush(face.fill);
  p.drawRoundedRect(body, 4, 4);
  p.setPen(face.text);
  // The 12 px taken off leaves 6 on each side: a 64 x 30 button has a body 63 wide and gives its
  // label 51, starting from a 13 px font.
  p.setFont(LabelFont(label, size.height() >= 30 ? 13 : 12, body.width() - 12, QFont::DemiBold));
  p.drawText(body, Qt::AlignCenter, label);
}

// One row gives three pictures, or four with hasDisabled; `name` is the part before the state
// suffix.
struct LabelledKind {
  const char* name;
  QSize size;
  const char* label;
  Look look;
  bool hasDisabled;
};

const LabelledKind kLabelledKinds[] = {
    {"btn_pop_yes", {40, 24}, "Yes", Look::kFilled, false},
    {"btn_pop_no", {40, 24}, "No", Look::kQuiet, false},
    {"adv_suc", {64, 30}, "OK", Look::kFilled, false},
    {"adv_retry", {64, 30}, "Retry", Look::kFilled, false},
    {"adv_cancel", {64, 30}, "Cancel", Look::kQuiet, false},
    {"btn_update_ok", {104, 30}, "Update", Look::kFilled, false},
    {"btn_update_cancel", {104, 30}, "Later", Look::kQuiet, false},
    {"btn_cancel_update", {90, 30}, "Cancel", Look::kQuiet, false},
    {"btn_save", {114, 30}, "Save", Look::kOutlined, false},
    {"btn_saver", {114, 30}, "Save and Report", Look::kOutlined, false},
    {"btn_confirm", {64, 30}, "Confirm", Look::kOutlined, true},
};

// --- badges and parts ------------------------------------------------------

void Disc(QPainter& p, const QSizeF& size, const QColor& colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5));
}

// Marks inside a disc, in units of its diameter.
void CrossMark(QPainter& p, const QSizeF& size) {
  qreal d = size.width();
  p.setPen(RoundPen(kWhite, d * 0.09));
  p.drawLine(QPointF(d * 0.34, d * 0.34), QPointF(d * 0.66, d * 0.66));
  p.drawLine(QPointF(d * 0.66, d * 0.34), QPointF(d * 0.34, d * 0.66));
}
void TickMark(QPainter& p, const QSizeF& size) {
  qreal d = size.width();
  p.setPen(RoundPen(kWhite, d * 0.09));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{d * 0.29, d * 0.52}, {d * 0.44, d * 0.67}, {d * 0.72, d * 0.37}}));
}
void BangMark(QPainter& p, const QSizeF& size) {
  qreal d = size.width();
  p.setPen(RoundPen(kWhite, d * 0.11));
  p.drawLine(QPointF(d * 0.5, d * 0.26), QPointF(d * 0.5, d * 0.56));
  // A point drawn with a round-capped pen is a dot as wide as the pen, here 0.11 of the diameter.
  p.drawPoint(QPointF(d * 0.5, d * 0.73));
}

// The disc must come first: it would cover the mark, and it switches off the pen that the mark
// then sets again.
void Warning(QPainter& p, const QSizeF& s) {
  Disc(p, s, kOrange);
  BangMark(p, s);
}
void Error(QPainter& p, const QSizeF& s) {
  Disc(p, s, kRed);
  CrossMark(p, s);
}
void Success(QPainter& p, const QSizeF& s) {
  Disc(p, s, kGreen);
  TickMark(p, s);
}
void DeleteBadge(QPainter& p, const QSizeF& s) {
  Disc(p, s, QColor(0x8C, 0x8C, 0x8C));
  CrossMark(p, s);
}

void ComboBack(QPainter& p, const QSizeF& s) {
  p.setPen(QPen(QColor(0xE5, 0xE5, 0xE5), 1));
  p.setBrush(kWhite);
  p.drawRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 4, 4);
}
// The 2 px margin leaves room for the round ends of the 1.5 px line.
void ChevronDown(QPainter& p, const QSizeF& s) {
  p.setPen(RoundPen(QColor(0x75, 0x75, 0x75), 1.5));
  p.drawPolyline(QPolygonF({{2, 2}, {s.width() / 2, s.height() - 2}, {s.width() - 2, 2}}));
}
void ChevronUp(QPainter& p, const QSizeF& s) {
  p.setPen(RoundPen(kOrange, 1.5));
  p.drawPolyline(
      QPolygonF({{2, s.height() - 2}, {s.width() / 2, 2}, {s.width() - 2, s.height() - 2}}));
}
// Inset for its border, while CheckOn has no border and fills the whole box; both cover the same
// 12 x 12, so ticking does not change the size.
void CheckOff(QPainter& p, const QSizeF& s) {
  p.setPen(QPen(kLine, 1));
  p.setBrush(kWhite);
  p.drawRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 2, 2);
}
void CheckOn(QPainter& p, const QSizeF& s) {
  p.setPen(Qt::NoPen);
  p.setBrush(kOrange);
  p.drawRoundedRect(QRectF(0, 0, s.width(), s.height()), 2, 2);
  p.setPen(RoundPen(kWhite, 1.4));
  // Fixed coordinates for a 12 x 12 picture; unlike the disc marks, the tick does not follow `s`.
  p.drawPolyline(QPolygonF({{2.8, 6.2}, {5.0, 8.4}, {9.2, 3.8}}));
}
void ProgressTrack(QPainter& p, const QSizeF& s) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xED, 0xED, 0xED));
  p.drawRoundedRect(QRectF(0, 0, s.width(), s.height()), 5, 5);
}
// Same rectangle and corner radius as the track, so the two match when laid over each other.
void ProgressFill(QPainter& p, const QSizeF& s) {
  p.setPen(Qt::NoPen);
  p.setBrush(kOrange);
  p.drawRoundedRect(QRectF(0, 0, s.width(), s.height()), 5, 5);
}

// Points up at the capture button: tip 188 px from the left, body from y 8.
void CaptureGuide(QPainter& p, const QSizeF& s) {
  p.setPen(Qt::NoPen);
  p.setBrush(kOrange);
  p.drawRoundedRect(QRectF(0, 8, s.width(), s.height() - 8), 6, 6);
  // The base lies at 8.5, half a pixel inside the body, so that smoothed edges leave no seam
  // between arrow and body.
  p.drawPolygon(QPolygonF({{181, 8.5}, {188, 0}, {195, 8.5}}));
  const QString tip = "Take a screenshot and report the issue to us";
  p.setPen(kWhite);
  p.setFont(LabelFont(tip, 12, s.width() - 16, QFont::Normal));
  // Centred in the body alone; using the full height would lift the text towards the arrow.
  p.drawText(QRectF(0, 8, s.width(), s.height() - 8), Qt::AlignCenter, tip);
}

}  // namespace

// Everything scales with the width, so the same code serves the 88 px picture and the 256 px
// window icon.
void DrawAppMark(QPainter& p, const QSizeF& size) {
  qreal d = size.width();
  p.setPen(Qt::NoPen);
  p.setBrush(kOrange);
  p.drawRoundedRect(QRectF(0, 0, d, d), d * 0.22, d * 0.22);
  p.setPen(RoundPen(kWhite, d * 0.1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(d * 0.47, d * 0.47), d * 0.23, d * 0.23);
  // The handle starts within the stroke of the ring, which joins them without a gap.
  p.drawLine(QPointF(d * 0.6, d * 0.6), QPointF(d * 0.74, d * 0.74));
}

// Must be the colour of the dots in LoadingFrames(): the GIF encoder keeps only their opacity and
// takes the colour from here.
QColor LoadingInk() {
  return kOrange;
}

QVector<QImage> LoadingFrames(int side) {
  // One frame per dot, so the frame after the last would equal the first and the loop has no jump.
  constexpr int kFrames = 12;
  constexpr int kDots = 12;
  QVector<QImage> frames;
  for (int f = 0; f < kFrames; ++f) {
    QImage frame(side, side, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < kDots; ++i) {
      // Frames since the bright spot passed this dot. Adding kDots keeps the value from going
      // negative: in frame 0, dot 0 has age 0, dot 11 age 1 and dot 1 age 11.
      int age = (f - i + kDots) % kDots;
      QColor dot = kOrange;
      // Fades from 1.0 at age 0 to 0.25 at age 11, about 64 of 255, which stays above the
      // encoder's cut-off of 24.
      dot.setAlphaF(1.0 - 0.75 * age / (kDots - 1));
      p.setBrush(dot);
      // The quarter turn back puts dot 0 at the top; as y grows downwards, the dots then run
      // clockwise.
      qreal angle = 2 * M_PI * i / kDots - M_PI / 2;
      QPointF centre(side / 2.0 + side * 0.32 * qCos(angle),
                     side / 2.0 + side * 0.32 * qSin(angle));
      p.drawEllipse(centre, side * 0.055, side * 0.055);
    }
    frames.append(frame);
  }
  return frames;
}

// Builds the list anew on each call, 81 entries in all. The names become file names, so two equal
// ones would overwrite each other.
QVector<SkinImage> SkinImages() {
  QVector<SkinImage> images;
  for (const CaptionKind& kind : kCaptionKinds)
    for (const StateSuffix& s : kButtonStates)
      images.append({QString(kind.name) + s.suffix,
                     {12, 12},
                     [&kind, state = s.state](QPainter& p, const QSizeF&) {
                       CaptionButton(p, kind, state);
                     }});
  images.append({"mac_disa", {12, 12}, [](QPainter& p, const QSizeF&) {
                   CaptionCircle(p, QColor(0xD6, 0xD8, 0xDA), QColor(0xBF, 0xC2, 0xC5));
                 }});

  for (const ToolKind& kind : kToolKinds) {
    auto draw = [&kind](State state) {
      return [&kind, state](QPainter& p, const QSizeF&) { ToolButton(p, kind, state); };
    };
    // An extra copy of the normal picture under the name without a suffix.
    if (kind.placeholder)
      images.append({kind.name, {24, 24}, draw(State::kNormal)});
    for (const StateSuffix& s : kButtonStates)
      images.append({QString(kind.name) + s.suffix, {24, 24}, draw(s.state)});
  }

  for (const LabelledKind& kind : kLabelledKinds) {
    auto draw = [&kind](State state) {
      return [&kind, state](QPainter& p, const QSizeF& size) {
        LabelledButton(p, size, kind.label, kind.look, state);
      };
    };
    for (const StateSuffix& s : kButtonStates)
      images.append({QString(kind.name) + s.suffix, kind.size, draw(s.state)});
    if (kind.hasDisabled)
      images.append({QString(kind.name) + "_d", kind.size, draw(State::kDisabled)});
  }

  const SkinImage parts[] = {
      {"app", {88, 88}, DrawAppMark},
      {"img_th", {30, 30}, Warning},
      {"error", {22, 22}, Error},
      {"adv_success", {60, 60}, Success},
      {"adv_failed", {60, 60}, Error},
      {"btn_del_img", {16, 16}, DeleteBadge},
      {"combo_bk", {244, 30}, ComboBack},
      {"combo_down", {12, 8}, ChevronDown},
      {"combo_up", {12, 8}, ChevronUp},
      {"check_n", {12, 12}, CheckOff},
      {"check_s", {12, 12}, CheckOn},
      {"bk_progress", {340, 15}, ProgressTrack},
      {"bk_progress_fore", {340, 15}, ProgressFill},
      {"guide_capture_mac", {266, 44}, CaptureGuide},
  };
  for (const SkinImage& part : parts)
    images.append(part);
  return images;
}
