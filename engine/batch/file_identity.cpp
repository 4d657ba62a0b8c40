/*
 * Condenses a path into device, inode and birth time with one statx call, so two moments can be
 * compared by value.
 */
#include "engine/batch/file_identity.h"

#include "platform/shell/native_path.h"

#include <fcntl.h>
#include <sys/stat.h>

FileIdentity FileIdentityOf(const QString& path)
{
    struct statx st {};
    if (path.isEmpty()
        || ::statx(AT_FDCWD, shell::nativePath(path).constData(), 0, STATX_INO | STATX_BTIME, &st) != 0)
        return {};
    // Major number in the upper 32 bits: device 8:1 becomes 0x800000001.
    FileIdentity id{(quint64(st.stx_dev_major) << 32) | st.stx_dev_minor, st.stx_ino};
    // Without this bit the birth time stays 0 and only device and inode tell files apart.
    if (st.stx_mask & STATX_BTIME) {
        id.bornSec = st.stx_btime.tv_sec;
        id.bornNsec = st.stx_btime.tv_nsec;
    }
    return id;
}
