// The DOS file services over the host file system: drive letters mapped to host
// directories, DOS paths with "\" matched to host names without regard to case,
// per-drive current directories, find-first/find-next, free space and files.
// Every call returns a DOS error code: 0 success, 2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 15 invalid drive, 18 no more files.
#pragma once

#include "platform/dosfiles.h"
#include "platform/dosfind.h"
#include "platform/dosinfo.h"
#include "platform/drives.h"
