#pragma once
// The dialog of the PDF report: which sections to write. OK writes the report next to the data
// file; run by the start-up option it writes the report without being shown and opens nothing.
#include <QDialog>

#include <array>
#include <functional>

#include "kv5_pdf.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

class TPrintForm : public QDialog {
    Q_OBJECT
public:
    // Gathers the report's inputs at the moment the report is written (the message list with
    // its current filter, the pages, the record list).
    using Gather = std::function<kv5report::ReportInput()>;

    // texts: the five section names (overview, indicators, messages, record list, single
    // records); language 'd' German, other French.
    TPrintForm(const QString& pdfPath, const std::array<QString, kv5report::SectionCount>& texts, char language,
               Gather gather, QWidget* parent = nullptr);

    void SetSections(const kv5report::Sections& sections);
    kv5report::Sections Sections() const;
    // Program that opens the report (empty: the desktop's default application).
    void SetPdfReader(const QString& program) { pdfReader_ = program; }

    // Writes the report; opened by the user, it is then shown with the reader. False (with the
    // reason in LastError) when the file cannot be written; the dialog stays as it was.
    bool Execute(bool openAfterwards);
    QString LastError() const { return error_; }

    QGroupBox* GroupBox;
    std::array<QCheckBox*, kv5report::SectionCount> Boxes{};
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

private slots:
    void BtnOkClick();

private:
    void UpdateOk();
    QString pdfPath_;
    char language_;
    Gather gather_;
    QString pdfReader_;
    QString error_;
};

// Opens a file with a program given by the settings (the path as its one argument, never
// through a shell), or with the desktop's default application when none is set or it cannot
// be started.
bool OpenWithProgram(const QString& program, const QString& path);
