<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Collector</name>
    <message numerus="yes">
        <location filename="../src/Model/deletion/Collector.cpp" line="+585"/>
        <source>%n item(s) could not be removed: %1</source>
        <translation>
            <numerusform>%n item could not be removed: %1</numerusform>
            <numerusform>%n items could not be removed: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>Deletion stopped: %1 deleted, %n item(s) left in place</source>
        <translation>
            <numerusform>Deletion stopped: %1 deleted, %n item left in place</numerusform>
            <numerusform>Deletion stopped: %1 deleted, %n items left in place</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>Deletion stopped: %1 moved to the Trash, %n item(s) left in place</source>
        <translation>
            <numerusform>Deletion stopped: %1 moved to the Trash, %n item left in place</numerusform>
            <numerusform>Deletion stopped: %1 moved to the Trash, %n items left in place</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CollectorBar</name>
    <message numerus="yes">
        <location filename="../src/Views/collector/CollectorBar.cpp" line="+65"/>
        <source>· %n item(s)</source>
        <translation>
            <numerusform>· %n item</numerusform>
            <numerusform>· %n items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+249"/>
        <source>second(s) to start.</source>
        <comment>after the seconds left, shown in the circle</comment>
        <translation>
            <numerusform>second to start.</numerusform>
            <numerusform>seconds to start.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Drops</name>
    <message numerus="yes">
        <location filename="../src/Model/session/Drops.cpp" line="+62"/>
        <source>“%1” is not in the scan on screen, nor are %Ln more of the items dropped</source>
        <translation>
            <numerusform>“%1” is not in the scan on screen, nor are %Ln more of the items dropped</numerusform>
            <numerusform>“%1” is not in the scan on screen, nor are %Ln more of the items dropped</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DuplicatesReport</name>
    <message numerus="yes">
        <location filename="../tools/DuplicatesReport.cpp" line="+55"/>
        <source>%1 could be freed in %Ln group(s) of duplicate files</source>
        <translation>
            <numerusform>%1 could be freed in %Ln group of duplicate files</numerusform>
            <numerusform>%1 could be freed in %Ln groups of duplicate files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+9"/>
        <source>%Ln file(s) could not be read</source>
        <translation>
            <numerusform>%Ln file could not be read</numerusform>
            <numerusform>%Ln files could not be read</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%Ln file(s) changed while read and were left out</source>
        <translation>
            <numerusform>%Ln file changed while read and was left out</numerusform>
            <numerusform>%Ln files changed while read and were left out</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message numerus="yes">
        <location filename="../src/Views/sidebar/FindBar.cpp" line="+107"/>
        <source>%Ln match(es)</source>
        <translation>
            <numerusform>%Ln match</numerusform>
            <numerusform>%Ln matches</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%Ln folded</source>
        <comment>matches folded into smaller objects</comment>
        <translation>
            <numerusform>%Ln folded</numerusform>
            <numerusform>%Ln folded</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%Ln small item(s) of this scan are not on this disk and can’t be searched</source>
        <translation>
            <numerusform>%Ln small item of this scan is not on this disk and can’t be searched</numerusform>
            <numerusform>%Ln small items of this scan are not on this disk and can’t be searched</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Fmt</name>
    <message numerus="yes">
        <location filename="../src/Model/tree/Format.cpp" line="+18"/>
        <source>byte(s)</source>
        <comment>the unit after a number of bytes</comment>
        <translation>
            <numerusform>byte</numerusform>
            <numerusform>bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+36"/>
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n tiny item(s)</source>
        <translation>
            <numerusform>%n tiny item</numerusform>
            <numerusform>%n tiny items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n folder(s)</source>
        <translation>
            <numerusform>%n folder</numerusform>
            <numerusform>%n folders</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n group(s)</source>
        <translation>
            <numerusform>%n group</numerusform>
            <numerusform>%n groups</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n exclusion(s)</source>
        <translation>
            <numerusform>%n exclusion</numerusform>
            <numerusform>%n exclusions</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+38"/>
        <source>%n second(s) ago</source>
        <translation>
            <numerusform>%n second ago</numerusform>
            <numerusform>%n seconds ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>%n minute ago</numerusform>
            <numerusform>%n minutes ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n hour(s) ago</source>
        <translation>
            <numerusform>%n hour ago</numerusform>
            <numerusform>%n hours ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+7"/>
        <source>%n week(s) ago</source>
        <translation>
            <numerusform>%n week ago</numerusform>
            <numerusform>%n weeks ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n month(s) ago</source>
        <translation>
            <numerusform>%n month ago</numerusform>
            <numerusform>%n months ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n year(s) ago</source>
        <translation>
            <numerusform>%n year ago</numerusform>
            <numerusform>%n years ago</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LargestFilesPanel</name>
    <message numerus="yes">
        <location filename="../src/Views/sidebar/LargestFilesPanel.cpp" line="+74"/>
        <source>The %n Largest Files</source>
        <translation>
            <numerusform>The %n Largest Files</numerusform>
            <numerusform>The %n Largest Files</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LargestReport</name>
    <message numerus="yes">
        <location filename="../tools/LargestReport.cpp" line="+53"/>
        <source>The %n largest file(s) of %1 (files under %2 KiB are counted in their folders)</source>
        <translation>
            <numerusform>The largest file of %1 (files under %2 KiB are counted in their folders)</numerusform>
            <numerusform>The %n largest files of %1 (files under %2 KiB are counted in their folders)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RemoteScanRun</name>
    <message numerus="yes">
        <location filename="../tools/RemoteScanRun.cpp" line="+171"/>
        <source>%1: the server sent nothing for %n second(s); stopped, nothing kept</source>
        <translation>
            <numerusform>%1: the server sent nothing for %n second; stopped, nothing kept</numerusform>
            <numerusform>%1: the server sent nothing for %n seconds; stopped, nothing kept</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SavedScans</name>
    <message numerus="yes">
        <location filename="../src/Model/session/SavedScans.cpp" line="+86"/>
        <source>Recovered %Ln saved scan(s) from a damaged index</source>
        <translation>
            <numerusform>Recovered %Ln saved scan from a damaged index</numerusform>
            <numerusform>Recovered %Ln saved scans from a damaged index</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ScanReport</name>
    <message numerus="yes">
        <location filename="../tools/ScanReport.cpp" line="+100"/>
        <source>… %Ln more item(s)</source>
        <translation>
            <numerusform>… %Ln more item</numerusform>
            <numerusform>… %Ln more items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+103"/>
        <source>%1 (%2 byte(s))</source>
        <translation>
            <numerusform>%1 (%2 byte)</numerusform>
            <numerusform>%1 (%2 bytes)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%1 (%2 byte(s)) more in use on the disk, out of the walk&apos;s reach</source>
        <translation>
            <numerusform>%1 (%2 byte) more in use on the disk, out of the walk&apos;s reach</numerusform>
            <numerusform>%1 (%2 bytes) more in use on the disk, out of the walk&apos;s reach</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+7"/>
        <source>… and %Ln more</source>
        <translation>
            <numerusform>… and %Ln more</numerusform>
            <numerusform>… and %Ln more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+6"/>
        <source>%1 (%2 byte(s)) counted once</source>
        <translation>
            <numerusform>%1 (%2 byte) counted once</numerusform>
            <numerusform>%1 (%2 bytes) counted once</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ServerScanRow</name>
    <message numerus="yes">
        <location filename="../src/Views/disks/ServerControls.cpp" line="+110"/>
        <source>%1 has sent nothing for %n second(s). Keep waiting, or stop the scan?</source>
        <translation>
            <numerusform>%1 has sent nothing for %n second. Keep waiting, or stop the scan?</numerusform>
            <numerusform>%1 has sent nothing for %n seconds. Keep waiting, or stop the scan?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ServerSheet</name>
    <message numerus="yes">
        <location filename="../src/Views/disks/ServerSheet.cpp" line="+103"/>
        <source>The server has sent nothing for %n second(s).</source>
        <translation>
            <numerusform>The server has sent nothing for %n second.</numerusform>
            <numerusform>The server has sent nothing for %n seconds.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SharedText</name>
    <message numerus="yes">
        <location filename="../src/Model/tree/SharedText.cpp" line="+42"/>
        <source>%Ln compressed file(s) shown uncompressed: their real size needs administrator rights</source>
        <translation>
            <numerusform>%Ln compressed file shown uncompressed: its real size needs administrator rights</numerusform>
            <numerusform>%Ln compressed files shown uncompressed: their real size needs administrator rights</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SidebarContent</name>
    <message numerus="yes">
        <location filename="../src/Model/session/SidebarContent.cpp" line="+34"/>
        <source>%Ln folder(s) couldn’t be read. Give Orbisight Full Disk Access in System Settings › Privacy &amp; Security, then rescan.</source>
        <translation>
            <numerusform>%Ln folder couldn’t be read. Give Orbisight Full Disk Access in System Settings › Privacy &amp; Security, then rescan.</numerusform>
            <numerusform>%Ln folders couldn’t be read. Give Orbisight Full Disk Access in System Settings › Privacy &amp; Security, then rescan.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+61"/>
        <source>and %Ln more</source>
        <translation>
            <numerusform>and %Ln more</numerusform>
            <numerusform>and %Ln more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+29"/>
        <source>%Ln more gone</source>
        <translation>
            <numerusform>%Ln more gone</numerusform>
            <numerusform>%Ln more gone</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+218"/>
        <source>%Ln folder(s) couldn’t be read</source>
        <translation>
            <numerusform>%Ln folder couldn’t be read</numerusform>
            <numerusform>%Ln folders couldn’t be read</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>UnreadableSection</name>
    <message numerus="yes">
        <location filename="../src/Views/sidebar/UnreadableSection.cpp" line="+185"/>
        <source>and %Ln more</source>
        <translation>
            <numerusform>and %Ln more</numerusform>
            <numerusform>and %Ln more</numerusform>
        </translation>
    </message>
</context>
</TS>
