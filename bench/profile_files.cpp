// SPDX-License-Identifier: MIT
// Load and save times of large profile files: a 4 MB config.ini and a 7 MB language.ini, the
// program's own keys last. Prints figures; asserts nothing.
#include "app/MainUt.h"
#include "language/LanguageFile.h"
#include "settings/Config.h"
#include "settings/IniFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Times how long the program's own code takes to load, list and save oversized ini files. Two byte
// arrays are built once in memory; before each run one of them is written afresh to a temporary
// folder, and the clock covers just the work that follows. The values read by the first
// measurement are the input of both config save measurements, so the load has to come first.
constexpr int Runs = 5;

// Stops the whole program when the file can't be opened or is written short, so no figure is
// printed for a partial file. The file closes on return, so its bytes are flushed before the timed
// work opens it.
void WriteFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Hand-kept sections of a user's own before the program's keys.
QByteArray LargeConfig(qsizetype size) {
    QByteArray bytes = "; notes kept by hand\r\n";
    // A section is about 395 bytes (a heading and eight lines of 48), so 4,000,000 bytes take some
    // ten thousand sections. The last one may overshoot the size, and the program's keys are added
    // after that.
    for (int i = 0; bytes.size() < size; ++i) {
        bytes += "[Note " + QByteArray::number(i) + "]\r\n";
        for (int k = 0; k < 8; ++k)
            bytes += "Line" + QByteArray::number(k) + "=" + QByteArray(40, 'a' + k % 26) + "\r\n";
    }
    bytes += "[Position]\r\nTop=7\r\nLeft=8\r\n[Font]\r\nCharset=134\r\nColor=65535\r\n"
             "Height=-21\r\nName=Sans\r\nSize=16\r\n[Backgound]\r\nColor=0\r\n"
             "[Time]\r\nSetTime=00:01:30\r\n[Language]\r\nSelect=English\r\n";
    return bytes;
}

// Many GBK sections of 26 texts each, then English.
QByteArray LargeLanguageFile(qsizetype size) {
    QStringEncoder gbk("GB18030");
    QByteArray section;
    for (int k = 0; k < 26; ++k)
        section += "MainFm.N" + QByteArray::number(k) + ".Caption = '" +
                   QByteArray(gbk(QStringLiteral("重新开始计时"))) + "'\r\n";
    QByteArray bytes;
    // The 26 texts are encoded once and repeated; just the heading differs, so section names stay
    // unique. At roughly 960 bytes a section, 7,000,000 bytes give over seven thousand.
    for (int i = 0; bytes.size() < size; ++i)
        bytes += QByteArray(gbk(QStringLiteral("[语言%1]\r\n").arg(i))) + section;
    bytes += "[English]\r\nMainFm.N3.Caption = '&Restart'\r\nMsg2 = 'Timeout. '\r\n";
    return bytes;
}

// Milliseconds of each run of work, after prepare (not timed).
std::vector<double> Time(const std::function<void()> &prepare, const std::function<void()> &work) {
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        // A save may change the file, so without a fresh copy later runs would measure a different
        // case from the first.
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Print relies on this order: it takes the first, middle and last entries as min, median and
    // max. With five runs the median is the third.
    std::sort(times.begin(), times.end());
    return times;
}

void Print(const char *what, qsizetype bytes, const std::vector<double> &times) {
    std::printf("%-44s %5.1f MB   median %8.1f ms   min %8.1f ms   max %8.1f ms\n", what,
                double(bytes) / 1e6, times[times.size() / 2], times.front(), times.back());
}

} // namespace

int main() {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config.ini"));
    const QString language = dir.filePath(QStringLiteral("language.ini"));
    const QByteArray configBytes = LargeConfig(4'000'000);
    const QByteArray languageBytes = LargeLanguageFile(7'000'000);
    const auto freshConfig = [&] { WriteFile(config, configBytes); };
    const auto freshLanguage = [&] { WriteFile(language, languageBytes); };

    ConfigValues values;
    Print("config.ini: load (LoadConfigFile)", configBytes.size(),
          Time(freshConfig, [&] { LoadConfigFile(config, values); }));
    Print("config.ini: save, nothing changed", configBytes.size(),
          Time(freshConfig, [&] { SaveConfigFile(config, values); }));
    // A copy, so the loaded values stay as they were. Because the file is rewritten before each
    // run, every run has both changes to save.
    ConfigValues moved = values;
    moved.Top += 1;
    moved.Language = QStringLiteral("简体中文");
    Print("config.ini: save, two values changed", configBytes.size(),
          Time(freshConfig, [&] { SaveConfigFile(config, moved); }));

    // English is the last section in the file, behind all the generated ones.
    Print("language.ini: load one section (ReadCaptions)", languageBytes.size(),
          Time(freshLanguage, [&] {
              (void)ReadCaptions(language, QStringLiteral("English"), TMainFm::menuCaptionKeys());
          }));
    QStringList sections;
    Print("language.ini: list sections (ReadSections)", languageBytes.size(),
          Time(freshLanguage, [&] { TIniFile(language).ReadSections(sections); }));
    Print("language.ini: load, write one text, save", languageBytes.size(),
          Time(freshLanguage, [&] {
              // Opening, changing and writing back are timed together, with a new object for each
              // run.
              TIniFile file(language);
              file.WriteString(QStringLiteral("English"), QStringLiteral("Msg2"),
                               QStringLiteral("Time is up. "));
              file.UpdateFile();
          }));
    std::printf("(%lld sections in language.ini)\n", static_cast<long long>(sections.size()));
    return 0;
}
