// SPDX-License-Identifier: MIT
#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QWidget>

#include <cstddef>

// One line of text drawn like a QLabel with its default left, vertically centred alignment, and
// as cheaply as the once-a-second digits allow: each glyph is rendered once per font (Qt's glyph
// cache keeps it), the text is shaped once per font rather than at every change, only the
// characters that changed are repainted, on the rows their ink can cover (fewer pixels painted
// and sent to the display), the widget paints its own background (Window role)
// so that nothing beneath it repaints, and a hidden widget only stores its text.
// Text colour is the WindowText role, as for a label; screen readers read the text as a label's.
class DigitsLabel : public QWidget {
    Q_OBJECT
public:
    explicit DigitsLabel(QWidget *parent = nullptr) : DigitsLabel(QString(), parent) {}
    explicit DigitsLabel(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Glyph {
        bool known = false; // the font shapes this character alone
        quint32 index = 0;
        qreal advance = 0;
        qreal inkLeft = 0, inkRight = 0; // ink extent from the pen position
    };
    // The digits' characters run from the space to the colon: a glyph for each, by its code.
    static constexpr char16_t FirstCode = u' ', LastCode = u':';
    static constexpr std::size_t GlyphCount = LastCode - FirstCode + 1;
    const Glyph *glyphFor(QChar character) const;
    void invalidate();
    // Asks for the whole widget to be painted on the next turn of the event loop.
    void updateWhole();
    void learnFont();
    // Places m_text's glyphs from the table; false when the text or the font needs shaping.
    bool layoutFromTable();

    QString m_text;
    bool m_stale = true; // the positions are not those of m_text at the current font or size
    bool m_wholePending = false; // a repaint of the whole widget is asked for and not yet done
    bool m_fontKnown = false;    // m_glyphs holds the current font's characters
    bool m_shapeAlone = false;   // the font shapes each character the same whatever its neighbours
    Glyph m_glyphs[GlyphCount];  // the characters the font shapes alone
    qreal m_baseline = 0;        // from the top of the line
    qreal m_lineHeight = 0;      // ascent and descent, unrounded
    qreal m_inkAbove = 0, m_inkBelow = 0; // the glyphs' ink above and below the baseline
    QPointF m_origin;                     // where the text line starts, relative to the widget
    // Where one character of m_text is drawn.
    struct Cell {
        quint32 glyph = 0;
        QPointF position;
        QRect area; // the columns the character's ink and advance cover, on the rows of all ink
    };
    QList<Cell> m_cells;     // per character of m_text
    QList<Cell> m_lastCells; // the cells before the last change; its buffer is reused for the next
    // What a paint draws, kept so that each second's paint allocates nothing of its own.
    QList<quint32> m_paintGlyphs;
    QList<QPointF> m_paintPositions;
    QGlyphRun m_run; // the font's glyphs; the paint lends it the two lists above
    QPen m_pen;      // the text colour, made again only when it changes
};
