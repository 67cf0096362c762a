// SPDX-License-Identifier: MIT
#include "app/DigitsLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The characters the digits are made of; anything else is drawn the label's way.
const QString Alphabet = QStringLiteral(" 0123456789:");

// How QLabel aligns its text by default, as the style draws it.
constexpr int LabelFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextForceLeftToRight;

// Every ordered pair of the alphabet's characters side by side, each pair once: a de Bruijn
// sequence of order two, n² + 1 characters. It is the words "a" and "ab" for each b after a, in
// the alphabet's order, and the first character again, which closes the cycle.
QString EveryPairOnce(const QString &alphabet) {
    QString text;
    text.reserve(alphabet.size() * alphabet.size() + 1);
    for (qsizetype first = 0; first < alphabet.size(); ++first) {
        text += alphabet[first];
        for (qsizetype second = first + 1; second < alphabet.size(); ++second) {
            text += alphabet[first];
            text += alphabet[second];
        }
    }
    return text + alphabet[0];
}

// Qt's text engine works in 1/64 pixel and cuts a painter position to that grid (toward zero)
// before adding the glyph positions; doing the same puts every glyph on the same pixel.
qreal ToTextGrid(qreal value) {
    return std::trunc(value * 64) / 64;
}

// One line laid out as QPainter::drawText lays it out for a label: no wrapping, left to right,
// trailing spaces kept.
void LayOutOneLine(QTextLayout &layout) {
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

// Screen readers read the digits as they read a label: static text named by its text.
class DigitsLabelAccessible : public QAccessibleWidget {
public:
    explicit DigitsLabelAccessible(DigitsLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? static_cast<const DigitsLabel *>(widget())->text() : name;
    }
};

QAccessibleInterface *MakeAccessible(const QString &className, QObject *object) {
    if (className == QLatin1String("DigitsLabel") && object && object->isWidgetType())
        return new DigitsLabelAccessible(static_cast<DigitsLabel *>(object));
    return nullptr;
}

} // namespace

DigitsLabel::DigitsLabel(const QString &text, QWidget *parent) : QWidget(parent), m_text(text) {
    static const bool factoryInstalled = (QAccessible::installFactory(MakeAccessible), true);
    Q_UNUSED(factoryInstalled);
    // Every pixel is painted here, background included, so nothing beneath repaints.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize DigitsLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(m_text), metrics.height());
}

void DigitsLabel::setText(const QString &text) {
    if (text == m_text)
        return;
    const bool sameLength = text.size() == m_text.size();
    m_text = text;
    if (QAccessible::isActive() && accessibleName().isEmpty()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    // A hidden widget lays out and paints when it is next painted.
    if (!isVisible() || m_stale) {
        invalidate();
        return;
    }
    // The layout before, and for the new one the buffer of the one before it: no allocation.
    m_lastCells.swap(m_cells);
    if (!sameLength || m_lastCells.isEmpty() || !layoutFromTable()) {
        invalidate();
        return;
    }
    // One rectangle around the changed characters: the few unchanged ones it may take along are
    // drawn the same, and a rectangle costs the repaint less than a region of several.
    QRect changed;
    for (qsizetype cell = 0; cell < m_cells.size(); ++cell) {
        const Cell &now = m_cells[cell], &before = m_lastCells[cell];
        if (now.glyph != before.glyph || now.position != before.position)
            changed |= now.area | before.area;
    }
    if (changed.isEmpty())
        return;
    // Painted at once rather than posted: a posted update would wake the event loop a second
    // time for every change, and the digits change once a second. A whole repaint already
    // waiting (a new colour) takes the change with it, so both reach the screen together.
    if (m_wholePending)
        update(changed);
    else
        repaint(changed);
}

void DigitsLabel::invalidate() {
    m_stale = true;
    m_cells.clear();
    updateWhole();
}

void DigitsLabel::updateWhole() {
    m_wholePending = isVisible();
    update();
}

void DigitsLabel::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        m_fontKnown = false;
        invalidate();
        break;
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
        updateWhole();
        break;
    default:
        break;
    }
}

bool DigitsLabel::event(QEvent *event) {
    // On another screen the font may resolve to other metrics; the glyph images themselves are
    // kept per scale by Qt's glyph cache.
    if (event->type() == QEvent::ScreenChangeInternal) {
        m_fontKnown = false;
        invalidate();
    }
    return QWidget::event(event);
}

void DigitsLabel::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_stale)
        updateWhole();
}

void DigitsLabel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    invalidate();
}

// Shapes every pair of the digits' characters once: when each character keeps its glyph and its
// advance whatever stands beside it (no kerning, no ligatures), any text of them is laid out by
// adding advances, with no shaping at all. Each pair's two characters stand side by side once in
// the probe, so a glyph or an advance that changes with a neighbour shows.
void DigitsLabel::learnFont() {
    m_fontKnown = true;
    m_shapeAlone = false;
    for (Glyph &glyph : m_glyphs)
        glyph = Glyph();
    const QFont digitsFont = font();
    if (digitsFont.underline() || digitsFont.strikeOut() || digitsFont.overline())
        return; // the decorations are drawn the label's way
    static const QString probe = EveryPairOnce(Alphabet);
    QTextLayout layout(probe, digitsFont, this);
    LayOutOneLine(layout);
    const QTextLine line = layout.lineAt(0);
    const QList<QGlyphRun> runs = line.glyphRuns();
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != probe.size())
        return;
    const QList<quint32> indexes = runs[0].glyphIndexes();
    const QList<QPointF> positions = runs[0].positions();
    std::optional<qreal> advances[GlyphCount];
    for (qsizetype i = 0; i < probe.size(); ++i) {
        if (positions[i].y() != positions[0].y())
            return;
        const char16_t code = probe[i].unicode() - FirstCode;
        Glyph &glyph = m_glyphs[code];
        if (glyph.known && glyph.index != indexes[i])
            return;
        glyph.known = true;
        glyph.index = indexes[i];
        if (i + 1 == probe.size())
            continue;
        const qreal advance = positions[i + 1].x() - positions[i].x();
        std::optional<qreal> &seen = advances[code];
        if (seen && *seen != advance)
            return;
        seen = advance;
    }
    const QRawFont rawFont = runs[0].rawFont();
    m_run.setRawFont(rawFont);
    m_inkAbove = m_inkBelow = 0;
    for (std::size_t code = 0; code < GlyphCount; ++code) {
        Glyph &glyph = m_glyphs[code];
        if (!glyph.known)
            continue;
        glyph.advance = advances[code].value_or(0);
        const QRectF ink = rawFont.boundingRect(glyph.index);
        glyph.inkLeft = std::min<qreal>(0, ink.left());
        glyph.inkRight = std::max(glyph.advance, ink.right());
        m_inkAbove = std::max(m_inkAbove, -ink.top());
        m_inkBelow = std::max(m_inkBelow, ink.bottom());
    }
    m_baseline = positions[0].y();
    m_lineHeight = line.ascent() + line.descent();
    m_shapeAlone = true;
}

const DigitsLabel::Glyph *DigitsLabel::glyphFor(QChar character) const {
    const char16_t code = character.unicode();
    if (code < FirstCode || code > LastCode)
        return nullptr;
    const Glyph &glyph = m_glyphs[code - FirstCode];
    return glyph.known ? &glyph : nullptr;
}

bool DigitsLabel::layoutFromTable() {
    if (!m_fontKnown)
        learnFont();
    m_stale = false;
    m_cells.clear();
    if (!m_shapeAlone)
        return false;
    // Centred as the label centres its line: on the unrounded height of its ascent and descent.
    m_origin = QPointF(0, ToTextGrid((height() - m_lineHeight) / 2));
    // The rows any of the glyphs can ink, wherever the baseline rounds to, with a pixel of margin
    // for antialiasing that spills over.
    const qreal baseline = m_origin.y() + m_baseline;
    const int top = std::max(0, static_cast<int>(std::floor(baseline - m_inkAbove)) - 1);
    const int bottom = std::min(height(), static_cast<int>(std::ceil(baseline + m_inkBelow)) + 1);
    qreal x = 0;
    for (const QChar character : m_text) {
        const Glyph *glyph = glyphFor(character);
        if (!glyph) {
            m_cells.clear();
            return false;
        }
        // A pixel of margin on each side for antialiasing that spills over.
        const int left = static_cast<int>(std::floor(x + glyph->inkLeft)) - 1;
        const int right = static_cast<int>(std::ceil(x + glyph->inkRight)) + 1;
        m_cells.append({glyph->index, QPointF(x, m_baseline),
                        QRect(left, top, right - left, std::max(0, bottom - top))});
        x += glyph->advance;
    }
    return true;
}

void DigitsLabel::paintEvent(QPaintEvent *event) {
    if (m_wholePending && (QRegion(rect()) - event->region()).isEmpty())
        m_wholePending = false;
    const QRect area = event->rect();
    const QPalette &colors = palette();
    QPainter painter(this);
    painter.fillRect(area, colors.color(QPalette::Window));
    const bool fromTable =
        !m_stale ? !m_cells.isEmpty() || m_text.isEmpty() : layoutFromTable() || m_text.isEmpty();
    if (!fromTable) {
        style()->drawItemText(&painter, rect(), LabelFlags, colors, isEnabled(), m_text,
                              QPalette::WindowText);
        return;
    }
    // The characters within the area's bounding rectangle: the painter clips to the area itself.
    m_paintGlyphs.clear();
    m_paintPositions.clear();
    for (const Cell &cell : std::as_const(m_cells)) {
        if (!area.intersects(cell.area))
            continue;
        m_paintGlyphs.append(cell.glyph);
        m_paintPositions.append(cell.position);
    }
    if (m_paintGlyphs.isEmpty())
        return;
    // Lent, not copied: the run is only drawn here, while the lists stand as they are.
    m_run.setRawData(m_paintGlyphs.constData(), m_paintPositions.constData(),
                     static_cast<int>(m_paintGlyphs.size()));
    if (const QColor &ink = colors.color(QPalette::WindowText); m_pen.color() != ink)
        m_pen.setColor(ink);
    painter.setPen(m_pen);
    painter.drawGlyphRun(m_origin, m_run);
}
