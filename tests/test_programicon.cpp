// SPDX-License-Identifier: MIT
#include "app/ProgramIcon.h"

#include <QApplication>
#include <QTest>

// Compares the icon's raw pixels with its PNG resources, then checks what the icon and the plain
// image give for sizes that are drawn and sizes that are not. The _data slots supply the rows, and
// the slot of the same name runs once for each row. The PNGs serve as the reference for both pixel
// comparisons.
class TestProgramIcon : public QObject {
    Q_OBJECT
private slots:
    void pixelsAreThePngs_data();
    void pixelsAreThePngs();
    void drawsTheSizeAskedFor_data();
    void drawsTheSizeAskedFor();
    void listsTheDrawnSizes();
    void imageOfAnySize_data();
    void imageOfAnySize();
};

namespace {

// A path that does not load gives a null image, so callers check for that before comparing.
QImage Png(int size) {
    return QImage(
        QStringLiteral(":/icons/hicolor/%1x%1/apps/org.tarnovel.CountdownTimer.png").arg(size));
}

} // namespace

void TestProgramIcon::pixelsAreThePngs_data() {
    QTest::addColumn<int>("size");
    for (const int size : {16, 22, 24, 32, 48, 64})
        QTest::addRow("%d px", size) << size;
}

// The raw pixels the program reads are the PNG's, every one (scripts/icon-pixels.py makes them).
void TestProgramIcon::pixelsAreThePngs() {
    QFETCH(int, size);
    const QImage png = Png(size);
    QVERIFY(!png.isNull());
    // QImage equality also compares the pixel format, so both sides are converted to the same one
    // first.
    QCOMPARE(ProgramImage(size).convertToFormat(QImage::Format_ARGB32),
             png.convertToFormat(QImage::Format_ARGB32));
}

void TestProgramIcon::drawsTheSizeAskedFor_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("drawn"); // the picture it comes from
    QTest::newRow("a drawn size") << 22 << 22;
    QTest::newRow("between two") << 20 << 22;
    QTest::newRow("the largest") << 64 << 64;
    QTest::newRow("larger than any") << 128 << 64;
    QTest::newRow("the smallest") << 16 << 16;
    QTest::newRow("smaller than any") << 12 << 16;
}

// Each size as the tray or the window manager asks for it: the drawn picture itself where there
// is one, else the next larger one scaled down (never up).
void TestProgramIcon::drawsTheSizeAskedFor() {
    QFETCH(int, asked);
    QFETCH(int, drawn);
    const QImage image = ProgramIcon().pixmap(asked, asked).toImage();
    // A pixmap is not enlarged past 64: 128 gives 64, while 12 gives 12, scaled down from 16.
    const int side = qMin(asked, 64);
    QCOMPARE(image.size(), QSize(side, side));
    const QImage picture = Png(drawn);
    QVERIFY(!picture.isNull());
    // Scaled results, 20 from 22 and 12 from 16, are checked for size only.
    if (side == drawn)
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QCOMPARE(ProgramImage(side).size(), QSize(side, side));
}

void TestProgramIcon::listsTheDrawnSizes() {
    const QList<QSize> sizes = ProgramIcon().availableSizes();
    QCOMPARE(sizes, (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
}

void TestProgramIcon::imageOfAnySize_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("a notification's") << 48;
    // Unlike the icon's pixmap, ProgramImage does enlarge: 96 must come back as 96.
    QTest::newRow("larger than drawn") << 96;
    QTest::newRow("odd") << 30;
}

void TestProgramIcon::imageOfAnySize() {
    QFETCH(int, size);
    const QImage image = ProgramImage(size);
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    QVERIFY(ProgramImage(0).isNull());
}

// QPixmap needs a GUI application object, which this main creates.
QTEST_MAIN(TestProgramIcon)
#include "test_programicon.moc"
