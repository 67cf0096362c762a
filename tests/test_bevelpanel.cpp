// SPDX-License-Identifier: MIT
#include "app/BevelPanel.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <qdrawutil.h>

namespace {

// Five distinct colours, so that no edge hides another.
QPalette OwnColours() {
    QPalette colors;
    colors.setColor(QPalette::Light, QColor(250, 10, 10));
    colors.setColor(QPalette::Midlight, QColor(10, 250, 10));
    colors.setColor(QPalette::Dark, QColor(10, 10, 250));
    colors.setColor(QPalette::Shadow, QColor(250, 250, 10));
    colors.setColor(QPalette::Button, QColor(10, 250, 250));
    return colors;
}

// The panel as Qt's own frame functions draw it: a sunken Windows panel with a raised shade
// panel inside, on the panel's colour.
QImage DrawnByQt(const QSize &size, const QPalette &colors) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRect all(QPoint(0, 0), size);
    painter.fillRect(all, Qt::black);
    qDrawWinPanel(&painter, all, colors, /*sunken=*/true);
    const int border = BevelPanel::BorderWidth;
    qDrawShadePanel(&painter, all.adjusted(border, border, -border, -border), colors,
                    /*sunken=*/false, BevelPanel::BevelWidth);
    return image;
}

QImage DrawnByThePanel(const QSize &size, const QPalette &colors, int pixelRatio) {
    BevelPanel panel;
    panel.setPalette(colors);
    panel.resize(size);
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    panel.render(&image);
    return image;
}

} // namespace

class TestBevelPanel : public QObject {
    Q_OBJECT
private slots:
    void theFrameIsQtsOwnPixelForPixel_data();
    void theFrameIsQtsOwnPixelForPixel();
    void aScaledFrameIsTheSameFrameScaled_data();
    void aScaledFrameIsTheSameFrameScaled();
};

void TestBevelPanel::theFrameIsQtsOwnPixelForPixel_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPalette>("colors");
    for (const QSize size : {QSize(8, 8), QSize(9, 13), QSize(231, 71), QSize(1030, 310)}) {
        QTest::addRow("%dx%d", size.width(), size.height()) << size << QPalette();
        QTest::addRow("%dx%d, own colours", size.width(), size.height()) << size << OwnColours();
    }
}

// Filled rather than stroked, the frame stays the one Qt draws, at every size.
void TestBevelPanel::theFrameIsQtsOwnPixelForPixel() {
    QFETCH(QSize, size);
    QFETCH(QPalette, colors);
    QCOMPARE(DrawnByThePanel(size, colors, 1), DrawnByQt(size, colors));
}

void TestBevelPanel::aScaledFrameIsTheSameFrameScaled_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("scale");
    for (const int scale : {2, 3})
        for (const QSize size : {QSize(8, 8), QSize(231, 71)})
            QTest::addRow("%dx%d at %d", size.width(), size.height(), scale) << size << scale;
}

// On a screen at twice the pixels each pixel of the frame is a square of four: every edge keeps
// its colour and its width (Qt's own functions draw its outer lines one screen pixel thin there).
void TestBevelPanel::aScaledFrameIsTheSameFrameScaled() {
    QFETCH(QSize, size);
    QFETCH(int, scale);
    const QImage scaled = DrawnByThePanel(size, OwnColours(), scale);
    QImage expected = DrawnByThePanel(size, OwnColours(), 1).scaled(size * scale);
    expected.setDevicePixelRatio(scale);
    QCOMPARE(scaled, expected);
}

QTEST_MAIN(TestBevelPanel)
#include "test_bevelpanel.moc"
