#include "SaveFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace desktop {

std::optional<QString> SystemSaveFileDialog::run(QWidget* owner, const QString& filter, const QString& proposedPath)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilter(filter);
    // The system's own dialog (Windows) takes only the name from a selected
    // file: its folder has to be the dialog's folder as well.
    const QFileInfo proposed(proposedPath);
    if (proposed.isAbsolute())
        dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace desktop
