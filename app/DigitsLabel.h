// SPDX-License-Identifier: MIT
#pragma once

#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QWidget>

// One line of text drawn like a QLabel with its default left, vertically centred alignment, and
// as cheaply as the once-a-second digits allow: each glyph is rendered once per font (Qt's glyph
// cache keeps it), the text is shaped once per font rather than at every change, only the
// characters that changed are repainted, the widget paints its own background (Window role)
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
        quint32 index = 0;
        qreal advance = 0;
        qreal inkLeft = 0, inkRight = 0; // ink extent from the pen position
    };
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
    QRawFont m_rawFont;
    QHash<QChar, Glyph> m_glyphs; // the characters the font shapes alone, with their glyphs
    qreal m_baseline = 0;         // from the top of the line
    qreal m_lineHeight = 0;       // ascent and descent, unrounded
    QPointF m_origin;             // where the text line starts, relative to the widget
    // Where one character of m_text is drawn.
    struct Cell {
        quint32 glyph = 0;
        QPointF position;
        QRect columns; // the columns the character's ink and advance cover
    };
    QList<Cell> m_cells;     // per character of m_text
    QList<Cell> m_lastCells; // the cells before the last change; its buffer is reused for the next
    // What a paint draws, kept so that each second's paint reuses their buffers.
    QList<quint32> m_paintGlyphs;
    QList<QPointF> m_paintPositions;
};
