// SPDX-License-Identifier: MIT
#include "dialogs/FontPicker.h"

#include "app/Platform.h"

#include "app/QtColor.h"
#include "app/QtFont.h"
#include "app/QtOwnTexts.h"
#include "dialogs/Charsets.h"
#include "dialogs/FixedDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// Lets the user pick a font's face, style, size, effects, colour and character set, with a live
// sample. The stored font is loaded into the controls, and pickedFont reads them back over a copy
// of it, both for the sample and for the result. The stored font is replaced only by
// setCurrentFont or an accepted execute. Style indexes double as bits, 1 for italic and 2 for
// bold, so the order of the style list must match them.
enum StyleIndex { Regular = 0, Italic = 1, Bold = 2, BoldItalic = 3 };

const QString LatinSample = QStringLiteral("AaBbYyZz");

} // namespace

FontPicker::FontPicker(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    NeedQtsOwnTexts(); // its buttons and captions are Qt's
    Platform::KeepOffTaskbarAtEveryShow(this);
    createComponents();
    setCurrentFont(m_font);
}

void FontPicker::createComponents() {
    FaceBox = new QFontComboBox(this);
    StyleBox = new QComboBox(this);
    // Four empty entries make the indexes 0 to 3 exist; showTexts only renames entries and adds
    // none.
    StyleBox->addItems({QString(), QString(), QString(), QString()});
    SizeBox = new QComboBox(this);
    SizeBox->setEditable(true);
    // A typed size is used as it stands and is not added to the list of standard sizes.
    SizeBox->setInsertPolicy(QComboBox::NoInsert);
    SizeBox->setValidator(new QIntValidator(1, 999, SizeBox));
    for (const int points : QFontDatabase::standardSizes())
        SizeBox->addItem(QString::number(points));

    auto *effects = m_effects = new QGroupBox(this);
    StrikeOutBox = new QCheckBox(effects);
    UnderlineBox = new QCheckBox(effects);
    ColorButton = new QPushButton(effects);
    auto *colorLabel = m_colorLabel = new QLabel(effects);
    colorLabel->setBuddy(ColorButton);
    auto *effectsLayout = new QGridLayout(effects);
    effectsLayout->addWidget(StrikeOutBox, 0, 0, 1, 2);
    effectsLayout->addWidget(UnderlineBox, 1, 0, 1, 2);
    effectsLayout->addWidget(colorLabel, 2, 0);
    effectsLayout->addWidget(ColorButton, 2, 1);

    auto *sampleBox = m_sampleBox = new QGroupBox(this);
    Sample = new QLabel(sampleBox);
    Sample->setAlignment(Qt::AlignCenter);
    Sample->setMinimumSize(200, 60);
    auto *sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(Sample);

    CharsetBox = new QComboBox(this);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Labels are collected in the order of these calls: face, style, size, character set.
    // showTexts gives them their texts by position, so a new or moved call needs the same change
    // there.
    const auto caption = [this](QWidget *buddy) {
        auto *label = new QLabel(this);
        label->setBuddy(buddy);
        m_captions.append(label);
        return label;
    };
    auto *grid = new QGridLayout(this);
    grid->addWidget(caption(FaceBox), 0, 0);
    grid->addWidget(caption(StyleBox), 0, 1);
    grid->addWidget(caption(SizeBox), 0, 2);
    grid->addWidget(FaceBox, 1, 0);
    grid->addWidget(StyleBox, 1, 1);
    grid->addWidget(SizeBox, 1, 2);
    grid->addWidget(effects, 2, 0);
    grid->addWidget(sampleBox, 2, 1, 1, 2);
    grid->addWidget(caption(CharsetBox), 3, 1, 1, 2);
    grid->addWidget(CharsetBox, 4, 1, 1, 2);
    grid->addWidget(buttons, 5, 0, 1, 3);
    grid->setColumnStretch(0, 1);

    // Another face may cover other writing systems, so the list is rebuilt around the number
    // selected now. While the list is still empty that number reads as 0, which loadControls
    // corrects afterwards.
    connect(FaceBox, &QFontComboBox::currentFontChanged, this, [this] {
        fillCharsets(CharsetBox->currentData().toInt());
        showSample();
    });
    for (QComboBox *box : {StyleBox, SizeBox, CharsetBox})
        connect(box, &QComboBox::currentTextChanged, this, &FontPicker::showSample);
    for (QCheckBox *box : {StrikeOutBox, UnderlineBox})
        connect(box, &QCheckBox::toggled, this, &FontPicker::showSample);
    connect(ColorButton, &QPushButton::clicked, this, &FontPicker::chooseColor);
    showTexts();
}

// Runs once when the controls exist and again at each language change. The source strings and
// contexts are Qt's own and must match them letter for letter, or Qt's translations are not found.
void FontPicker::showTexts() {
    const auto font = [](const char *text) {
        return QCoreApplication::translate("QFontDialog", text);
    };
    setWindowTitle(font("Select Font"));
    const char *const captions[] = {"&Font", "Font st&yle", "&Size", "Wr&iting System"};
    for (int i = 0; i < m_captions.size(); ++i)
        m_captions[i]->setText(font(captions[i]));
    m_effects->setTitle(font("Effects"));
    StrikeOutBox->setText(font("Stri&keout"));
    UnderlineBox->setText(font("&Underline"));
    m_sampleBox->setTitle(font("Sample"));
    m_colorLabel->setText(QCoreApplication::translate("QColorDialog", "Select Color"));
    const char *const styles[] = {"Normal", "Italic", "Bold", "Bold Italic"};
    for (int i = 0; i < StyleBox->count(); ++i)
        StyleBox->setItemText(i, QCoreApplication::translate("QFontDatabase", styles[i]));
    // Only the shown names change; the number kept as each entry's data, and the selection, stay.
    // On the first call the list is empty and the loop does nothing.
    for (int i = 0; i < CharsetBox->count(); ++i)
        CharsetBox->setItemText(i, CharsetName(CharsetBox->itemData(i).toInt()));
}

void FontPicker::changeEvent(QEvent *event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        showTexts();
}

void FontPicker::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    KeepFrameOnScreen(this); // over the options dialog at a screen's edge
}

void FontPicker::setCurrentFont(const TFont &font) {
    m_font = font;
    loadControls();
}

bool FontPicker::execute() {
    // A cancelled pick may have left the controls anywhere: open on the font again.
    loadControls();
    if (exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so a cancelled pick leaves the stored font as it was.
    m_font = pickedFont();
    return true;
}

void FontPicker::loadControls() {
    FaceBox->setCurrentFont(ToQFont(m_font));
    // The box may settle on another family when the font's own is not installed. Remembering what
    // it settled on lets pickedFont tell a user's choice from this substitution and keep the
    // original name.
    m_loadedFace = FaceBox->currentFont().family();
    // Bold and italic together give 2 | 1 = 3, the index of "Bold Italic".
    StyleBox->setCurrentIndex((m_font.Bold ? Bold : Regular) | (m_font.Italic ? Italic : Regular));
    m_loadedSize = m_font.Size();
    SizeBox->setEditText(QString::number(m_loadedSize));
    StrikeOutBox->setChecked(m_font.StrikeOut);
    UnderlineBox->setChecked(m_font.Underline);
    setCurrentColor(m_font.Color);
    // After the face, whose change refills the list for the face's writing systems.
    fillCharsets(m_font.Charset);
    // Changes made above may already have drawn samples from half-loaded controls, and
    // fillCharsets sends no signals, so the final state is drawn here.
    showSample();
}

// Starts from the stored font, so whatever the controls do not show, or the user did not touch, is
// carried over.
TFont FontPicker::pickedFont() const {
    TFont font = m_font;
    const QString face = FaceBox->currentFont().family();
    if (face != m_loadedFace)
        font.Name = face;
    const int style = StyleBox->currentIndex();
    font.Bold = (style & Bold) != 0;
    font.Italic = (style & Italic) != 0;
    bool isNumber = false;
    const int size = SizeBox->currentText().toInt(&isNumber);
    // An empty or unfinished entry keeps the old size. So does an unchanged number: SetSize is not
    // called, and the stored height is not worked out again from the size.
    if (isNumber && size > 0 && size != m_loadedSize)
        font.SetSize(size);
    font.StrikeOut = StrikeOutBox->isChecked();
    font.Underline = UnderlineBox->isChecked();
    font.Color = m_color;
    if (CharsetBox->currentIndex() >= 0)
        font.Charset = CharsetBox->currentData().toInt();
    return font;
}

// Lists the character sets whose writing system the face covers, like the platform's "Script"
// list, and always the selected one, known or not, so no number is ever lost.
void FontPicker::fillCharsets(int selected) {
    const QList<QFontDatabase::WritingSystem> covered =
        QFontDatabase::writingSystems(FaceBox->currentFont().family());
    // Clearing and refilling would otherwise call showSample on half-filled lists. Callers draw
    // the sample themselves afterwards.
    const QSignalBlocker quiet(CharsetBox);
    CharsetBox->clear();
    for (const CharacterSet &charset : KnownCharsets()) {
        const bool coveredByFace =
            charset.WritingSystem && covered.contains(*charset.WritingSystem);
        // For a face that covers Latin alone, with 134 selected, the list holds 0, 134, 162, 186
        // and 238. Sets without a writing system, such as 1, appear only when selected.
        if (coveredByFace || charset.Number == selected)
            CharsetBox->addItem(CharsetName(charset), charset.Number);
    }
    // A number missing from the table, say 200, goes last under its generic name, so the search
    // below finds an entry in every case.
    if (CharsetBox->findData(selected) < 0)
        CharsetBox->addItem(CharsetName(selected), selected);
    CharsetBox->setCurrentIndex(CharsetBox->findData(selected));
}

// Keeps the colour apart from the stored font, which takes it over only through pickedFont.
void FontPicker::setCurrentColor(TColor color) {
    m_color = color;
    QPixmap swatch(32, 14);
    swatch.fill(ToQColor(color));
    ColorButton->setIcon(QIcon(swatch));
    ColorButton->setIconSize(swatch.size());
    showSample();
}

void FontPicker::chooseColor() {
    QColorDialog picker(ToQColor(m_color), this);
    picker.setWindowFlag(Qt::WindowStaysOnTopHint);
    Platform::KeepOffTaskbarAtEveryShow(&picker);
    // Cancelling leaves the colour, its swatch and the sample unchanged.
    if (picker.exec() == QDialog::Accepted)
        setCurrentColor(FromQColor(picker.selectedColor()));
}

void FontPicker::showSample() {
    if (!Sample)
        return;
    const TFont font = pickedFont();
    QFont shown = ToQFont(font);
    // The sign of the height is dropped: -21 is shown at 21 pixels and -96 at the limit of 48.
    // Only the sample is limited; the picked font keeps its height.
    shown.setPixelSize(std::min(std::abs(font.Height()), 48)); // a huge size would hide the rest
    Sample->setFont(shown);
    QPalette colors = Sample->palette();
    colors.setColor(QPalette::WindowText, ToQColor(font.Color));
    Sample->setPalette(colors);
    // Character sets without a writing system and those written in Latin, such as 162, show the
    // fixed letters; 204 shows Qt's Cyrillic sample.
    const auto system = WritingSystemOfCharset(font.Charset);
    Sample->setText(system && *system != QFontDatabase::Latin
                        ? QFontDatabase::writingSystemSample(*system)
                        : LatinSample);
}
