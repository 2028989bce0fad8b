/*
 * Builds the report dialog with one check box per section, in section order, and keeps OK enabled
 * only while at least one box is ticked. Execute asks the Gather callback for the report's inputs
 * at the moment of writing, writes the PDF under a wait cursor and, when asked, hands the file to
 * the reader. OK runs Execute with opening and closes the dialog only on success; otherwise it
 * shows the reason and stays open.
 */
#include "kv5_printdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using kv5report::SectionCount;

TPrintForm::TPrintForm(const QString& pdfPath, const std::array<QString, SectionCount>& texts, char language,
                       Gather gather, QWidget* parent)
    : QDialog(parent), pdfPath_(pdfPath), language_(language), gather_(std::move(gather)) {
    const bool german = language_ == 'd';
    setWindowTitle(german ? "PDF erzeugen" : "Cr\u00e9er le PDF");
    auto* layout = new QVBoxLayout(this);
    GroupBox = new QGroupBox("PDF ", this);
    auto* boxes = new QVBoxLayout(GroupBox);
    for (int i = 0; i < SectionCount; ++i) {
        Boxes[i] = new QCheckBox(texts[i], GroupBox);
        boxes->addWidget(Boxes[i]);
        // Each toggle re-runs UpdateOk, so the OK button follows every tick and untick.
        connect(Boxes[i], &QCheckBox::toggled, this, &TPrintForm::UpdateOk);
    }
    layout->addWidget(GroupBox);
    auto* buttons = new QHBoxLayout;
    BtnOk = new QPushButton("OK", this);
    BtnCancel = new QPushButton(german ? "Abbrechen" : "Annuler", this);
    BtnOk->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &TPrintForm::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Overview, indicators and messages are ticked at first.
    SetSections({true, true, true, false, false});
}

void TPrintForm::SetSections(const kv5report::Sections& sections) {
    for (int i = 0; i < SectionCount; ++i) Boxes[i]->setChecked(sections[i]);
    UpdateOk();
}

kv5report::Sections TPrintForm::Sections() const {
    kv5report::Sections s{};
    for (int i = 0; i < SectionCount; ++i) s[i] = Boxes[i]->isChecked();
    return s;
}

void TPrintForm::UpdateOk() {
    const kv5report::Sections s = Sections();
    // With no box ticked, any_of is false and OK is disabled.
    BtnOk->setEnabled(std::any_of(s.begin(), s.end(), [](bool b) { return b; }));
}

bool TPrintForm::Execute(bool openAfterwards) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Without a gather callback, a default ReportInput is written. error_ is cleared so that
    // LastError tells only about this run.
    const kv5report::ReportInput input = gather_ ? gather_() : kv5report::ReportInput{};
    error_.clear();
    const bool ok = kv5report::WriteReport(pdfPath_, input, Sections(), &error_);
    // The cursor is restored before the reader starts or a warning is shown.
    QApplication::restoreOverrideCursor();
    // The reader is started only after a successful write. Whether it opens does not change the
    // result.
    if (ok && openAfterwards) OpenWithProgram(pdfReader_, pdfPath_);
    return ok;
}

void TPrintForm::BtnOkClick() {
    if (!Execute(true)) {
        QMessageBox::warning(this, windowTitle(), error_);
        return;
    }
    accept();
}

bool OpenWithProgram(const QString& program, const QString& path) {
    // The trimmed program is started directly, with the path as one list argument and no shell. A
    // blank or a ';' in the path therefore stays part of that one argument. An empty program, or
    // one that fails to start, falls back to the desktop default.
    if (!program.trimmed().isEmpty() && QProcess::startDetached(program.trimmed(), {path})) return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
