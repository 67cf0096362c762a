// SPDX-License-Identifier: MIT
#include "app/DigitsLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// Checks that DigitsLabel shows the same pixels as a QLabel while painting less and staying
// readable to screen readers. Panel builds the same coloured window around either widget, so the
// pixel test can compare two screen grabs. The tests about repainting install a PaintWatch on the
// digits and look at its count or region after setText. They differ mainly in when the watch is
// installed: after the window is exposed, to leave out the first full paint, or before it is ever
// shown.
const QColor PanelColor(0, 0, 128);
const QColor DigitsColor(255, 255, 0);

QFont DigitsFont(const QString &family, int pixels, bool bold = false, bool italic = false,
                 bool underline = false) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

// A coloured panel with the text in `T` sized as the main window sizes its digits.
template <class T> std::unique_ptr<QWidget> Panel(const QFont &font, const QString &text) {
    auto panel = std::make_unique<QWidget>();
    QPalette colors = panel->palette();
    colors.setColor(QPalette::Window, PanelColor);
    colors.setColor(QPalette::WindowText, DigitsColor);
    panel->setPalette(colors);
    panel->setAutoFillBackground(true);
    // The panel owns the child, so the raw pointer needs no delete, and the tests get it back
    // later with findChild.
    auto *digits = new T(panel.get());
    digits->setObjectName(QStringLiteral("digits"));
    digits->setFont(font);
    const QFontMetrics metrics(font);
    // The size comes from this fixed sample and not from `text`, so a QLabel and a DigitsLabel in
    // the same font get equal rectangles whatever they show.
    const QString sample = QStringLiteral(" 00:00:00 ");
    digits->setGeometry(4, 4, metrics.horizontalAdvance(sample), metrics.height());
    digits->setText(text);
    // Eight more pixels each way leave a margin of 4 on every side, matching the offset of 4
    // above: digits of 100 x 30 give a panel of 108 x 38.
    panel->resize(digits->size() + QSize(8, 8));
    return panel;
}

// What the window shows, as its backing store holds it (partial repaints included).
QImage OnScreen(QWidget *window) {
    // Both grabs are brought to one format, so comparing two images compares their colours and
    // sizes and no difference in storage or alpha.
    return window->screen()
        ->grabWindow(window->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Counts the paints of a widget and keeps the area of the last one.
class PaintWatch : public QObject {
public:
    int paints = 0;
    QRegion lastRegion;

protected:
    // Sees each event before the watched widget does. Returning false lets the event go on, so the
    // widget still paints as usual.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            // The cast is valid only because the type was checked above. The region is copied,
            // since the event is gone after delivery.
            lastRegion = static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }
};

} // namespace

class TestDigitsLabel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void drawsTheSamePixelsAsALabel_data();
    void drawsTheSamePixelsAsALabel();
    void aChangedDigitRepaintsOnlyItsColumn();
    void aColourAndDigitChangedTogetherArePaintedTogether();
    void aHiddenLabelOnlyKeepsItsText();
    void screenReadersReadTheDigits();
};

void TestDigitsLabel::initTestCase() {
    for (const char *file :
         {":/fonts/kern-colon-space.ttf", ":/fonts/kern-one-one.ttf", ":/fonts/liga-one-two.ttf"})
        QVERIFY2(QFontDatabase::addApplicationFont(QLatin1String(file)) != -1, file);
}

void TestDigitsLabel::drawsTheSamePixelsAsALabel_data() {
    // One row a line, as a table:
    // clang-format off
    QTest::addColumn<QFont>("font");
    QTest::newRow("default") << QApplication::font();
    QTest::newRow("sans 21 bold") << DigitsFont(QStringLiteral("DejaVu Sans"), 21, true);
    QTest::newRow("serif 64") << DigitsFont(QStringLiteral("DejaVu Serif"), 64);
    QTest::newRow("mono 30 italic") << DigitsFont(QStringLiteral("DejaVu Sans Mono"), 30, false, true);
    QTest::newRow("script 53") << DigitsFont(QStringLiteral("Z003"), 53);
    QTest::newRow("nimbus 37") << DigitsFont(QStringLiteral("Nimbus Sans"), 37);
    QTest::newRow("cjk 32") << DigitsFont(QStringLiteral("WenQuanYi Micro Hei"), 32);
    QTest::newRow("underlined") << DigitsFont(QStringLiteral("DejaVu Sans"), 27, false, false,
                                              true);
    QTest::newRow("tiny") << DigitsFont(QStringLiteral("DejaVu Sans"), 7);
    // A pair shaped otherwise than its two characters alone: the colon before the space, two ones
    // moved closer together, a one and a two joined into one glyph.
    QTest::newRow("kerned colon space") << DigitsFont(QStringLiteral("Digits Kern Colon Space"), 40);
    QTest::newRow("kerned one one") << DigitsFont(QStringLiteral("Digits Kern One One"), 40);
    QTest::newRow("ligature one two") << DigitsFont(QStringLiteral("Digits Ligature One Two"), 40);
    // clang-format on
}

// Shown, then counted through changes of one, two and all digits, the picture stays the label's.
void TestDigitsLabel::drawsTheSamePixelsAsALabel() {
    QFETCH(QFont, font);
    const QStringList texts = {QStringLiteral(" 88:88:88 "), QStringLiteral(" 10:00:00 "),
                               QStringLiteral(" 09:59:59 "), QStringLiteral(" 09:59:58 "),
                               QStringLiteral(" 09:59:00 "), QStringLiteral(" 00:00:00 "),
                               QStringLiteral(" 12:34:56 "), QStringLiteral(" 11:11:11 "),
                               QStringLiteral(" 12: 34 "),   QStringLiteral("1 & x")};
    const auto label = Panel<QLabel>(font, texts[0]);
    const auto digits = Panel<DigitsLabel>(font, texts[0]);
    label->show();
    digits->show();
    QVERIFY(QTest::qWaitForWindowExposed(label.get()));
    QVERIFY(QTest::qWaitForWindowExposed(digits.get()));
    QImage previous;
    for (const QString &text : texts) {
        label->findChild<QLabel *>()->setText(text);
        digits->findChild<DigitsLabel *>()->setText(text);
        QTRY_VERIFY2(OnScreen(label.get()) != previous, qPrintable(text));
        previous = OnScreen(label.get());
        QCOMPARE(previous.size(), label->size());
        QTRY_COMPARE(OnScreen(digits.get()), previous);
    }
}

// Only the changed digit's columns are repainted, and of them only the rows the digits' ink can
// cover: above and below it there is only background, neither painted nor sent to the display.
void TestDigitsLabel::aChangedDigitRepaintsOnlyItsColumn() {
    const QFont font = DigitsFont(QStringLiteral("DejaVu Sans"), 30);
    const auto panel = Panel<DigitsLabel>(font, QStringLiteral(" 00:00:09 "));
    auto *digits = panel->findChild<DigitsLabel *>();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    PaintWatch watch;
    digits->installEventFilter(&watch);
    digits->setText(QStringLiteral(" 00:00:08 "));
    QTRY_VERIFY(watch.paints > 0);
    const QFontMetrics metrics(font);
    const QRect painted = watch.lastRegion.boundingRect();
    const int lastDigit = metrics.horizontalAdvance(QStringLiteral(" 00:00:0"));
    QVERIFY2(painted.left() >= lastDigit - 3,
             qPrintable(QStringLiteral("repainted from x = %1, the last digit starts at %2")
                            .arg(painted.left())
                            .arg(lastDigit)));
    const QRect ink = metrics.tightBoundingRect(QStringLiteral("0123456789:"));
    const int baseline = (digits->height() - metrics.height()) / 2 + metrics.ascent();
    QVERIFY2(painted.top() >= baseline + ink.top() - 3 &&
                 painted.bottom() <= baseline + ink.bottom() + 3,
             qPrintable(QStringLiteral("repainted rows %1 to %2, the ink covers %3 to %4")
                            .arg(painted.top())
                            .arg(painted.bottom())
                            .arg(baseline + ink.top())
                            .arg(baseline + ink.bottom())));
}

// A digit alone is painted at once; with a colour change waiting, it waits too, so that the
// screen never shows the new digit in the old colour beside the old ones in the new colour.
void TestDigitsLabel::aColourAndDigitChangedTogetherArePaintedTogether() {
    const auto panel = Panel<DigitsLabel>(QApplication::font(), QStringLiteral(" 00:00:09 "));
    auto *digits = panel->findChild<DigitsLabel *>();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    // Drains paints still queued from showing the window, since the counts below are exact.
    QCoreApplication::processEvents();
    PaintWatch watch;
    digits->installEventFilter(&watch);
    digits->setText(QStringLiteral(" 00:00:08 "));
    // No event loop has run since setText, so a count of 1 means that the paint happened inside
    // the call.
    QCOMPARE(watch.paints, 1);

    QPalette colours = digits->palette();
    colours.setColor(QPalette::WindowText, Qt::blue);
    digits->setPalette(colours);
    digits->setText(QStringLiteral(" 00:00:07 "));
    // Still 1: the palette change has queued a repaint, and the new digit must join it instead of
    // being painted at once.
    QCOMPARE(watch.paints, 1);
    // The event loop now runs and delivers one paint for both changes. It covers the whole widget,
    // because the unchanged digits need the new colour too.
    QTRY_COMPARE(watch.paints, 2);
    QCOMPARE(watch.lastRegion, QRegion(digits->rect()));
}

void TestDigitsLabel::aHiddenLabelOnlyKeepsItsText() {
    const auto panel = Panel<DigitsLabel>(QApplication::font(), QStringLiteral(" 00:00:09 "));
    auto *digits = panel->findChild<DigitsLabel *>();
    PaintWatch watch;
    digits->installEventFilter(&watch);
    digits->setText(QStringLiteral(" 00:00:08 "));
    // The panel hasn't been shown. Running the events here gives a wrongly queued paint the chance
    // to arrive before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(watch.paints, 0);
    QCOMPARE(digits->text(), QStringLiteral(" 00:00:08 "));
    panel->show();
    QTRY_VERIFY(watch.paints > 0);
}

void TestDigitsLabel::screenReadersReadTheDigits() {
    const auto panel = Panel<DigitsLabel>(QApplication::font(), QStringLiteral(" 00:00:09 "));
    auto *digits = panel->findChild<DigitsLabel *>();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(digits);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::StaticText);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral(" 00:00:09 "));
    digits->setText(QStringLiteral(" 00:00:08 "));
    // The interface fetched before the change is asked again, so the name has to follow the
    // current text and can't be a copy taken earlier.
    QCOMPARE(accessible->text(QAccessible::Name), digits->text());
}

QTEST_MAIN(TestDigitsLabel)
#include "test_digitslabel.moc"
