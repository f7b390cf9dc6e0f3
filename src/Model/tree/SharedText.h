#pragma once

#include <QString>

class DiskOwners;
class FSNode;
class SharedBytes;

// What the interface says about the bytes files share on a copy-on-write volume.
namespace SharedText {
// "3.2 GB, 2.9 GB shared": what the item's files hold, and how much of it is counted under
// another item; empty when none of it is.
QString detail(const FSNode* node, const SharedBytes& shared);
// "2.9 GB saved by sharing", for a scan that counted shared extents once; empty otherwise.
QString saved(const SharedBytes& shared);
// "sharing unknown for 3 files", for files whose extent maps could not be read; empty otherwise.
QString unknown(const SharedBytes& shared);
// "up to 2 MB may count twice until a whole rescan", for a scan whose rescanned folders share
// with files its record does not hold (DiskOwners::UnplacedSharing); empty otherwise.
QString unplaced(const DiskOwners& owners);
// For a scan that met compressed files, whose blocks the volume reports as they would be
// uncompressed: "compressed files (3) are shown uncompressed: their real size needs
// administrator rights"; empty otherwise.
QString compressed(const SharedBytes& shared);
}
