#include <QFileDialog>

#include "client/log_config/file_replace.h"
#include "client/util/util_files.h"

bool Util_SaveFileToPath(QWidget* parent,
                         const QString& source,
                         const QString& suggested,
                         const QString& filter) {
  if (!Util_IsFileExist(source))
    return true;
  // The dialog itself asks before an existing file is chosen.
  const QString target = QFileDialog::getSaveFileName(parent, "Save File", suggested, filter);
  if (target.isEmpty())
    return true;
  return Util_CopyFileReplacing(source, target);
}
