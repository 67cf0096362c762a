// SPDX-License-Identifier: MIT
#include "app/ProgramIcon.h"

#include "values/ProgramNames.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QStyle>

#include <array>

namespace {

// The sizes drawn as pictures of their own, smallest first.
constexpr std::array<int, 6> DrawnSizes{16, 22, 24, 32, 48, 64};

int DrawnSizeFor(int size) {
    for (const int drawn : DrawnSizes) {
        if (drawn >= size)
            return drawn;
    }
    return DrawnSizes.back();
}

QImage ReadDrawnSize(int drawn) {
    // Rows of R, G, B, A bytes, as the PNG holds them: no image decoder to load and run.
    const QByteArray pixels =
        QResource(QStringLiteral(":/icons/pixels/%1.rgba").arg(drawn)).uncompressedData();
    const int rowBytes = drawn * 4;
    if (pixels.size() != qsizetype(rowBytes) * drawn)
        return {};
    // A copy of its own: the image outlives the bytes it is read from.
    return QImage(reinterpret_cast<const uchar *>(pixels.constData()), drawn, drawn, rowBytes,
                  QImage::Format_RGBA8888)
        .copy();
}

// Reads a size each time it is asked for, from pixels that lie in the program: the window
// manager's icon takes all six at start, the tray one at a repaint, and none is kept in memory.
class ProgramIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        Q_UNUSED(state);
        const int side = qMin(size.width(), size.height());
        if (side <= 0)
            return {};
        const int drawn = DrawnSizeFor(side);
        const QPixmap picture = QPixmap::fromImage(ReadDrawnSize(drawn));
        QPixmap shown =
            drawn > side ? picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         : picture;
        // Disabled and selected looks as Qt gives any icon of pictures.
        if (mode != QIcon::Normal && qobject_cast<QApplication *>(QCoreApplication::instance()))
            shown = QApplication::style()->generatedIconPixmap(mode, shown, nullptr);
        return shown;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override {
        const int side = qMin(qMin(size.width(), size.height()), DrawnSizes.back());
        return side > 0 ? QSize(side, side) : QSize();
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int drawn : DrawnSizes)
            sizes.append(QSize(drawn, drawn));
        return sizes;
    }

    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }
};

} // namespace

QImage ProgramImage(int size) {
    if (size <= 0)
        return {};
    const int drawn = DrawnSizeFor(size);
    const QImage image = ReadDrawnSize(drawn);
    return drawn == size ? image
                         : image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QIcon ProgramIcon() {
    return QIcon(new ProgramIconEngine);
}
