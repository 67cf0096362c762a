// SPDX-License-Identifier: MIT
// The floor the program is measured against: a bare Qt window that does the timer's job and
// nothing else. A frameless always-on-top QLabel showing " HH:MM:SS " counting down, a 1000 ms
// QTimer, and a tray icon whose tooltip follows each second. Written plainly, as a first Qt
// program would be; nothing in it is tuned.
//
//   bench_floor [SECONDS]
//
// The label takes the size its text needs in the font, as the program's window does.
// A line "hide" on its standard input hides the window, as the program's Hide does.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>

#include <unistd.h>

namespace {

QString DigitsText(int seconds) {
    return QStringLiteral(" %1:%2:%3 ")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    int remaining = args.size() > 1 ? args[1].toInt() : 36000;

    QLabel label(DigitsText(remaining));
    label.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    label.setAlignment(Qt::AlignCenter);
    QFont font = label.font();
    font.setPixelSize(18);
    font.setBold(true);
    label.setFont(font);
    QPalette colors = label.palette();
    colors.setColor(QPalette::Window, Qt::black);
    colors.setColor(QPalette::WindowText, Qt::yellow);
    label.setPalette(colors);
    label.setAutoFillBackground(true);
    label.setMargin(4);
    label.show();

    QPixmap picture(22, 22);
    picture.fill(Qt::yellow);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.setToolTip(label.text());
    tray.show();

    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        remaining = qMax(remaining - 1, 0);
        label.setText(DigitsText(remaining));
        tray.setToolTip(label.text());
    });
    timer.start(1000);

    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char line[64];
        const ssize_t size = read(STDIN_FILENO, line, sizeof line);
        if (size <= 0)
            commands.setEnabled(false); // no more commands
        else if (QByteArray(line, static_cast<int>(size)).trimmed() == "hide")
            label.hide();
    });
    return application.exec();
}
