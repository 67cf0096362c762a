// SPDX-License-Identifier: MIT
#include "settings/platform/Gb18030Qt.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr auto Stateless = QStringConverter::Flag::Stateless;

// Made once a thread: finding the codec by name is the costly part.
QStringDecoder &Decoder() {
    thread_local QStringDecoder decoder = [] {
        QStringDecoder gb18030("GB18030", Stateless);
        return gb18030.isValid() ? std::move(gb18030)
                                 : QStringDecoder(QStringConverter::Latin1, Stateless);
    }();
    return decoder;
}

} // namespace

QString QtGb18030::Decode(QByteArrayView bytes) {
    return Decoder()(bytes);
}

QByteArray QtGb18030::Encode(QStringView text) {
    QStringEncoder gb18030("GB18030", Stateless);
    if (!gb18030.isValid())
        return text.toLatin1(); // the same fallback as decoding
    return gb18030(text);
}
