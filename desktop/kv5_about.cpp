/*
 * Shows the program's name with its version and a short description in German or French through
 * kv5::Tr, with one OK button that closes the dialog.
 */
#include "kv5_about.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "kv5_global.h"

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kv5::Tr("Info", "Infos"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString("<h2>KorVan %1</h2><p>%2</p>")
                                     .arg(kv5::kVersion,
                                          kv5::Tr("Plausibilisierung der Medizinischen Statistik "
                                                  "der Krankenhäuser",
                                                  "Plausibilisation de la statistique médicale "
                                                  "des hôpitaux")),
                                 this));
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK accepts the dialog, so exec() returns QDialog::Accepted.
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(box);
}
