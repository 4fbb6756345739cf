// Replacing a file's bytes whole or not at all: the new bytes go to a temporary file beside it,
// which takes the file's place only once every byte of it is written and on the disk.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace hoshi {

// Puts `bytes` in place of the file at `path`, a symbolic link standing for the file it names.
// The file keeps its permissions; a new one gets those of the process's umask, readable and
// writable by its owner. Returns 0 when the bytes are in place, else the errno of the step that
// failed, and then the file is as it was and the temporary file is gone.
int replaceFile(const QByteArray& path, QByteArrayView bytes);

// Makes the folder `path` and the folders above it that are missing. Returns 0 or the errno of
// the folder that could not be made (ENOTDIR where a file stands in the way).
int makeFolders(const QByteArray& path);

}  // namespace hoshi
