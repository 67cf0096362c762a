// SPDX-License-Identifier: MIT
#include "app/ProgramIcon.h"

#include "values/ProgramNames.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QMap>
#include <QPainter>
#include <QPixmap>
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
    // Read as PNG and nothing else: guessing the format would load every image plugin.
    QImageReader reader(
        QStringLiteral(":/icons/hicolor/%1x%1/apps/" COUNTDOWN_APP_ID ".png").arg(drawn), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// Decodes a size when it is first asked for; a copy shares nothing, as a QIcon detaches.
class ProgramIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        Q_UNUSED(state);
        const int side = qMin(size.width(), size.height());
        if (side <= 0)
            return {};
        const int drawn = DrawnSizeFor(side);
        QPixmap &decoded = m_decoded[drawn];
        if (decoded.isNull())
            decoded = QPixmap::fromImage(ReadDrawnSize(drawn));
        QPixmap shown =
            drawn > side ? decoded.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         : decoded;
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

private:
    QMap<int, QPixmap> m_decoded; // by drawn size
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
