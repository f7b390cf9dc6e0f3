<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Accessible</name>
    <message>
        <location filename="../src/Views/controls/Accessible.cpp" line="+21"/>
        <source>space the scan could not reach</source>
        <translation>Platz, den der Scan nicht erreichen konnte</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>under 1 %</source>
        <translation>unter 1 %</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 %</source>
        <comment>a share in percent</comment>
        <translation>%1 %</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 of %2</source>
        <comment>a share of a folder</comment>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>Ring chart of %1</source>
        <translation>Ringdiagramm von %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ring chart</source>
        <translation>Ringdiagramm</translation>
    </message>
</context>
<context>
    <name>AdminScan</name>
    <message>
        <location filename="../src/Model/session/AdminScan.cpp" line="+58"/>
        <source>Scanning “%1” as administrator…</source>
        <translation>„%1“ wird als Administrator gescannt …</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>“%1” as administrator</source>
        <translation>„%1“ als Administrator</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>“%1” could not be scanned as administrator: %2</source>
        <translation>„%1“ konnte nicht als Administrator gescannt werden: %2</translation>
    </message>
    <message>
        <location filename="../src/Model/session/AdminScan.h" line="+57"/>
        <source>scanned as administrator</source>
        <translation>als Administrator gescannt</translation>
    </message>
</context>
<context>
    <name>AdminScanRow</name>
    <message>
        <location filename="../src/Views/disks/AdminScanRow.cpp" line="+21"/>
        <source>Scan as administrator</source>
        <translation>Als Administrator scannen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>waiting for the password and the first items…</source>
        <translation>Warten auf das Passwort und die ersten Objekte…</translation>
    </message>
</context>
<context>
    <name>AppModel</name>
    <message>
        <location filename="../src/Model/session/AppModel.cpp" line="+179"/>
        <location line="+192"/>
        <source>“%1” can be scanned again once the deletion has finished</source>
        <translation>„%1“ kann erneut gescannt werden, sobald das Löschen abgeschlossen ist</translation>
    </message>
    <message>
        <location line="-47"/>
        <source>“%1” could not be removed from the saved scans: %2</source>
        <translation>„%1“ konnte nicht aus den gespeicherten Scans entfernt werden: %2</translation>
    </message>
</context>
<context>
    <name>AskpassDialog</name>
    <message>
        <location filename="../src/Platform/AskpassDialog.cpp" line="+14"/>
        <source>Unknown server</source>
        <translation>Unbekannter Server</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Connect only if this fingerprint is the server&apos;s own.</source>
        <translation>Verbinden Sie nur, wenn dieser Fingerabdruck der des Servers ist.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Trust and Connect</source>
        <translation>Vertrauen und verbinden</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Scan a Server</source>
        <translation>Server scannen</translation>
    </message>
</context>
<context>
    <name>BreadcrumbBar</name>
    <message>
        <location filename="../src/Views/chart/BreadcrumbBar.cpp" line="+184"/>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Forward</source>
        <translation>Vor</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Disks and Folders</source>
        <translation>Datenträger und Ordner</translation>
    </message>
</context>
<context>
    <name>CapacityView</name>
    <message>
        <location filename="../src/Views/disks/DiskPanels.cpp" line="+88"/>
        <source>%1 used of %2 · %3 available</source>
        <translation>%1 von %2 belegt · %3 verfügbar</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>%1 free</source>
        <comment>a size</comment>
        <translation>%1 frei</translation>
    </message>
</context>
<context>
    <name>ChangesReport</name>
    <message>
        <location filename="../tools/ChangesReport.cpp" line="+46"/>
        <source>grown</source>
        <translation>gewachsen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>shrunk</source>
        <translation>geschrumpft</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>new</source>
        <translation>neu</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>gone</source>
        <translation>verschwunden</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>%1: %2 since %3 (%4 then, %5 now)</source>
        <comment>%3 is a time ago: 5 minutes ago</comment>
        <translation>%1: %2 gegenüber dem Scan %3 (damals %4, jetzt %5)</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>%1 has no saved scan: save two with --save to compare them</source>
        <translation>%1 hat keinen gespeicherten Scan: speichern Sie zwei mit --save, um sie zu vergleichen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 has only one saved scan: save another with --save to compare them</source>
        <translation>%1 hat nur einen gespeicherten Scan: speichern Sie einen weiteren mit --save, um sie zu vergleichen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>the saved scans of %1 cannot be read: %2</source>
        <translation>die gespeicherten Scans von %1 lassen sich nicht lesen: %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>its previous file is damaged</source>
        <translation>die Datei des vorigen Scans ist beschädigt</translation>
    </message>
</context>
<context>
    <name>ChevronMenuButton</name>
    <message>
        <location filename="../src/Views/disks/DiskRows.cpp" line="+105"/>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
</context>
<context>
    <name>CollectConfirm</name>
    <message>
        <location filename="../src/Views/collector/CollectConfirm.cpp" line="+12"/>
        <source>Collect Every Copy?</source>
        <translation>Jede Kopie sammeln?</translation>
    </message>
</context>
<context>
    <name>Collector</name>
    <message>
        <location filename="../src/Model/deletion/Collector.cpp" line="+37"/>
        <source>“%1” is needed by the system and is protected</source>
        <translation>„%1“ wird vom System benötigt und ist geschützt</translation>
    </message>
    <message>
        <location line="+88"/>
        <source>“%1” is no longer there: rescan its folder</source>
        <translation>„%1“ ist nicht mehr vorhanden: Scannen Sie seinen Ordner neu</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>“%1” changed since the scan: rescan its folder first</source>
        <translation>„%1“ hat sich seit dem Scan geändert: Scannen Sie zuerst seinen Ordner neu</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>“%1” is on %2: items of a server&apos;s scan cannot be collected</source>
        <translation>„%1“ liegt auf %2: Objekte aus dem Scan eines Servers können nicht gesammelt werden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Items of “%1” cannot be collected: it was imported from %2</source>
        <translation>Objekte aus „%1“ können nicht gesammelt werden: Der Scan wurde aus %2 importiert</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>“%1” cannot be collected from a scan made as administrator: scan its folder as yourself to delete it</source>
        <translation>„%1“ kann nicht aus einem als Administrator erstellten Scan gesammelt werden: Scannen Sie seinen Ordner unter Ihrem eigenen Konto, um es zu löschen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>“%1” was saved by an older version: rescan its folder to delete it</source>
        <translation>„%1“ wurde von einer älteren Version gespeichert: Scannen Sie seinen Ordner neu, um es zu löschen</translation>
    </message>
    <message numerus="yes">
        <location line="+404"/>
        <source>%n item(s) could not be removed: %1</source>
        <translation>
            <numerusform>%n Objekt konnte nicht entfernt werden: %1</numerusform>
            <numerusform>%n Objekte konnten nicht entfernt werden: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>Deletion stopped: %1 deleted, %n item(s) left in place</source>
        <translation>
            <numerusform>Löschen gestoppt: %1 gelöscht, %n Objekt bleibt an seinem Platz</numerusform>
            <numerusform>Löschen gestoppt: %1 gelöscht, %n Objekte bleiben an ihrem Platz</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>Deletion stopped: %1 moved to the Trash, %n item(s) left in place</source>
        <translation>
            <numerusform>Löschen gestoppt: %1 in den Papierkorb verschoben, %n Objekt bleibt an seinem Platz</numerusform>
            <numerusform>Löschen gestoppt: %1 in den Papierkorb verschoben, %n Objekte bleiben an ihrem Platz</numerusform>
        </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 deleted</source>
        <translation>%1 gelöscht</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 moved to the Trash — empty the Trash to get the space back</source>
        <translation>%1 in den Papierkorb verschoben – leeren Sie den Papierkorb, um den Platz zurückzubekommen</translation>
    </message>
</context>
<context>
    <name>CollectorBar</name>
    <message numerus="yes">
        <location filename="../src/Views/collector/CollectorBar.cpp" line="+65"/>
        <source>· %n item(s)</source>
        <translation>
            <numerusform>· %n Objekt</numerusform>
            <numerusform>· %n Objekte</numerusform>
        </translation>
    </message>
    <message>
        <location line="+157"/>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <location line="+70"/>
        <source>Release to collect</source>
        <translation>Loslassen zum Sammeln</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Drag and drop files here to collect them</source>
        <translation>Dateien hierher ziehen, um sie zu sammeln</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>collected</source>
        <translation>gesammelt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>about %1 will be freed: the rest is shared with other files</source>
        <translation>etwa %1 werden frei: der Rest wird mit anderen Dateien geteilt</translation>
    </message>
    <message numerus="yes">
        <location line="+15"/>
        <source>second(s) to start.</source>
        <comment>after the seconds left, shown in the circle</comment>
        <translation>
            <numerusform>Sekunde bis zum Start.</numerusform>
            <numerusform>Sekunden bis zum Start.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The files will be</source>
        <comment>followed by: deleted forever!</comment>
        <translation>Die Dateien werden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>deleted forever!</source>
        <translation>für immer gelöscht!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>About %1 will be freed.</source>
        <translation>Etwa %1 werden frei.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 %2 will go to the Trash, about %3 of it freed once the Trash is emptied.</source>
        <translation>%1 %2 kommen in den Papierkorb, davon werden etwa %3 frei, sobald der Papierkorb geleert ist.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 %2 will go to the Trash.</source>
        <comment>a size and its unit</comment>
        <translation>%1 %2 kommen in den Papierkorb.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Deleting… %1%</source>
        <translation>Löschen … %1 %</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Moving to the Trash… %1%</source>
        <translation>In den Papierkorb … %1 %</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Collector</source>
        <translation>Sammler</translation>
    </message>
</context>
<context>
    <name>CollectorList</name>
    <message>
        <location filename="../src/Views/collector/CollectorList.cpp" line="+104"/>
        <source>Put Back</source>
        <translation>Zurücklegen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Reveal in File Manager</source>
        <translation>In Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>Delete immediately (skip the Trash)</source>
        <translation>Sofort löschen (ohne Papierkorb)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Put All Back</source>
        <translation>Alle zurücklegen</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Collected items</source>
        <translation>Gesammelte Objekte</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <location filename="../src/Model/session/CommandLine.cpp" line="+87"/>
        <source>“%1” is not a folder</source>
        <translation>„%1“ ist kein Ordner</translation>
    </message>
</context>
<context>
    <name>DetailsPanel</name>
    <message>
        <location filename="../src/Views/sidebar/DetailsPanel.cpp" line="+19"/>
        <source>Details list</source>
        <translation>Detailliste</translation>
    </message>
    <message>
        <location line="+113"/>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 · reading the disk…</source>
        <translation>%1 · Datenträger wird gelesen …</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 · %2 folded · %3 changed since the scan</source>
        <translation>%1 · %2 zusammengefasst · %3 seit dem Scan geändert</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Details of “%1”</source>
        <translation>Details von „%1“</translation>
    </message>
</context>
<context>
    <name>DiskRow</name>
    <message>
        <location filename="../src/Views/disks/DiskRows.cpp" line="+95"/>
        <source>with %1</source>
        <translation>mit %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>imported from %1</source>
        <translation>importiert aus %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>could not be read: %1</source>
        <translation>nicht lesbar: %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1, disk, %2</source>
        <comment>spoken: a disk&apos;s name, then its details</comment>
        <translation>%1, Datenträger, %2</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1, folder, %2</source>
        <comment>spoken: a folder&apos;s name, then its details</comment>
        <translation>%1, Ordner, %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1, scanning, %2 %</source>
        <comment>spoken: the row, then how far its scan is</comment>
        <translation>%1, Scan läuft, %2 %</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>More for “%1”</source>
        <translation>Mehr zu „%1“</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+8"/>
        <source>Scan</source>
        <translation>Scannen</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>Scan This Folder</source>
        <translation>Diesen Ordner scannen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Rescan</source>
        <translation>Neu scannen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Scan as Administrator…</source>
        <translation>Als Administrator scannen …</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+2"/>
        <source>Reveal in File Manager</source>
        <translation>In Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Discard Results</source>
        <translation>Ergebnisse verwerfen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Remove from List</source>
        <translation>Aus der Liste entfernen</translation>
    </message>
</context>
<context>
    <name>DisksView</name>
    <message>
        <location filename="../src/Views/disks/DisksView.cpp" line="+139"/>
        <source>The help page is not installed (%1).</source>
        <translation>Die Hilfeseite ist nicht installiert (%1).</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Could not open the help page: no application is set to open it.</source>
        <translation>Die Hilfeseite ließ sich nicht öffnen: Kein Programm ist dafür eingestellt.</translation>
    </message>
    <message>
        <location line="+98"/>
        <source>Disks and Folders</source>
        <translation>Datenträger und Ordner</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+1"/>
        <source>Refresh disks</source>
        <translation>Datenträger aktualisieren</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>or drop a folder here</source>
        <translation>oder einen Ordner hier ablegen</translation>
    </message>
</context>
<context>
    <name>Drops</name>
    <message>
        <location filename="../src/Model/session/Drops.cpp" line="+56"/>
        <source>“%1” is the whole scan: collect the items in it</source>
        <translation>„%1“ ist der ganze Scan: Sammeln Sie die Objekte darin</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>“%1” is not in the scan on screen</source>
        <translation>„%1“ ist nicht im angezeigten Scan</translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>“%1” is not in the scan on screen, nor are %Ln more of the items dropped</source>
        <translation>
            <numerusform>„%1“ ist nicht im angezeigten Scan, ebenso wenig %Ln weiteres der abgelegten Objekte</numerusform>
            <numerusform>„%1“ ist nicht im angezeigten Scan, ebenso wenig %Ln weitere der abgelegten Objekte</numerusform>
        </translation>
    </message>
    <message>
        <location line="+24"/>
        <source>“%1” is neither a folder nor a scan file</source>
        <translation>„%1“ ist weder ein Ordner noch eine Scan-Datei</translation>
    </message>
</context>
<context>
    <name>DuplicateSearch</name>
    <message>
        <location filename="../src/Model/session/DuplicateSearch.cpp" line="+122"/>
        <source>“%1” is the last copy of its group not yet collected. Collect it too, so that no copy is left?</source>
        <translation>„%1“ ist die letzte noch nicht gesammelte Kopie ihrer Gruppe. Auch sie sammeln, sodass keine Kopie bleibt?</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>“%1” holds the last copies not yet collected of a file of %2. Collect it too, so that no copy is left?</source>
        <translation>„%1“ enthält die letzten noch nicht gesammelten Kopien einer Datei von %2. Auch es sammeln, sodass keine Kopie bleibt?</translation>
    </message>
</context>
<context>
    <name>DuplicatesReport</name>
    <message numerus="yes">
        <location filename="../tools/DuplicatesReport.cpp" line="+55"/>
        <source>%1 could be freed in %Ln group(s) of duplicate files</source>
        <translation>
            <numerusform>%1 könnten in %Ln Gruppe doppelter Dateien frei werden</numerusform>
            <numerusform>%1 könnten in %Ln Gruppen doppelter Dateien frei werden</numerusform>
        </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>(already shared, no waste)</source>
        <translation>(schon geteilt, keine Verschwendung)</translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>%Ln file(s) could not be read</source>
        <translation>
            <numerusform>%Ln Datei konnte nicht gelesen werden</numerusform>
            <numerusform>%Ln Dateien konnten nicht gelesen werden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%Ln file(s) changed while read and were left out</source>
        <translation>
            <numerusform>%Ln Datei hat sich beim Lesen geändert und wurde ausgelassen</numerusform>
            <numerusform>%Ln Dateien haben sich beim Lesen geändert und wurden ausgelassen</numerusform>
        </translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1 of %2 read</source>
        <comment>sizes</comment>
        <translation>%1 von %2 gelesen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>cannot read %1</source>
        <translation>%1 kann nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>DuplicatesSheet</name>
    <message>
        <location filename="../src/Views/sidebar/DuplicatesSheet.cpp" line="+26"/>
        <source>%1 — already shared, no waste</source>
        <translation>%1 — schon geteilt, keine Verschwendung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 — %2 to free</source>
        <translation>%1 — %2 freizugeben</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Duplicates</source>
        <translation>Duplikate</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Copies</source>
        <translation>Kopien</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Duplicate files</source>
        <translation>Doppelte Dateien</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Find Again</source>
        <translation>Erneut suchen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Collect for Deletion</source>
        <translation>Zum Löschen sammeln</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Collect Every Copy?</source>
        <translation>Jede Kopie sammeln?</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Not an item of its own in the scan (a small file, or changed since)</source>
        <translation>Kein eigenes Objekt im Scan (eine kleine Datei oder seither geändert)</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Reading files: %1 of %2…</source>
        <translation>Dateien werden gelesen: %1 von %2 …</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>No duplicate files.</source>
        <translation>Keine doppelten Dateien.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 in %2 of duplicates could be freed.</source>
        <comment>a size, in a count of groups</comment>
        <translation>%1 in %2 von Duplikaten ließen sich freigeben.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Stopped before the end.</source>
        <translation>Vor dem Ende gestoppt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 could not be read.</source>
        <comment>a count of items</comment>
        <translation>%1 nicht lesbar.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 changed while read and left out.</source>
        <comment>a count of files</comment>
        <translation>%1 beim Lesen geändert und ausgelassen.</translation>
    </message>
</context>
<context>
    <name>EntryRows</name>
    <message>
        <location filename="../src/Views/sidebar/EntryRows.cpp" line="+44"/>
        <source>Reveal in File Manager</source>
        <translation>Im Dateimanager zeigen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Copy Path</source>
        <translation>Pfad kopieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Path copied</source>
        <translation>Pfad kopiert</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Collect for Deletion</source>
        <translation>Zum Löschen sammeln</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>“%1” was counted in its folder’s smaller objects, so the scan kept nothing to check it by before deleting. Rescan its folder to collect it.</source>
        <translation>„%1“ wurde in den kleineren Objekten seines Ordners gezählt, daher hat der Scan nichts behalten, womit es vor dem Löschen geprüft werden kann. Scannen Sie seinen Ordner erneut, um es zu sammeln.</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 folded into smaller objects</source>
        <translation>%1, in kleinere Objekte zusammengefasst</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 · changed since the scan</source>
        <translation>%1 · seit dem Scan geändert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 · gone since the scan</source>
        <translation>%1 · seit dem Scan verschwunden</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Share</source>
        <translation>Anteil</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Items</source>
        <translation>Objekte</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Apparent Size</source>
        <translation>Scheinbare Größe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Links</source>
        <translation>Links</translation>
    </message>
</context>
<context>
    <name>ExportReader</name>
    <message>
        <location filename="../src/Model/interchange/ExportReader.cpp" line="+150"/>
        <location line="+119"/>
        <source>it is not a JSON array</source>
        <translation>der Inhalt ist kein JSON-Array</translation>
    </message>
    <message>
        <location line="-117"/>
        <location line="+43"/>
        <source>the version is not a number</source>
        <translation>die Version ist keine Zahl</translation>
    </message>
    <message>
        <location line="-41"/>
        <location line="+129"/>
        <source>the root is not a folder</source>
        <translation>die Wurzel ist kein Ordner</translation>
    </message>
    <message>
        <location line="-128"/>
        <location line="+42"/>
        <location line="+87"/>
        <source>a second root follows the first</source>
        <translation>auf die erste Wurzel folgt eine zweite</translation>
    </message>
    <message>
        <location line="-88"/>
        <location line="+86"/>
        <source>the metadata is not an object</source>
        <translation>die Metadaten sind kein Objekt</translation>
    </message>
    <message>
        <location line="-81"/>
        <source>a folder does not start with its info object</source>
        <translation>ein Ordner beginnt nicht mit seinem Info-Objekt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>folders are nested deeper than %1 levels</source>
        <translation>Ordner sind tiefer als %1 Ebenen verschachtelt</translation>
    </message>
    <message>
        <location line="+24"/>
        <location line="+335"/>
        <source>the export ends before its root folder</source>
        <translation>der Export endet vor seinem Wurzelordner</translation>
    </message>
    <message>
        <location line="-317"/>
        <source>values are nested deeper than %1 levels</source>
        <translation>Werte sind tiefer als %1 Ebenen verschachtelt</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>the major version is not a number</source>
        <translation>die Hauptversion ist keine Zahl</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>major version %1 is not one this program reads (1)</source>
        <translation>Hauptversion %1 kann dieses Programm nicht lesen (nur 1)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the minor version is not a number</source>
        <translation>die Nebenversion ist keine Zahl</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>a folder holds a value that is neither an item nor a folder</source>
        <translation>ein Ordner enthält einen Wert, der weder ein Objekt noch ein Ordner ist</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 is negative</source>
        <translation>%1 ist negativ</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is not a whole number</source>
        <translation>%1 ist keine ganze Zahl</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>a name is not a string</source>
        <translation>ein Name ist keine Zeichenkette</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+7"/>
        <source>a size</source>
        <translation>eine Größe</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>a size is larger than 8 EiB</source>
        <translation>eine Größe ist größer als 8 EiB</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>a device number</source>
        <translation>eine Gerätenummer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>an inode number</source>
        <translation>eine Inode-Nummer</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>an entry has no name</source>
        <translation>ein Eintrag hat keinen Namen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>an entry&apos;s name is empty</source>
        <translation>der Name eines Eintrags ist leer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a name holds a NUL character</source>
        <translation>ein Name enthält ein NUL-Zeichen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a name is longer than 4096 bytes</source>
        <translation>ein Name ist länger als 4096 Byte</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>a name holds a &quot;/&quot;</source>
        <translation>ein Name enthält ein „/“</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>an entry is named &quot;.&quot; or &quot;..&quot;</source>
        <translation>ein Eintrag heißt „.“ oder „..“</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>the sizes or item counts add up to more than they can hold</source>
        <translation>die Größen oder Objektzahlen ergeben zusammen mehr, als sie fassen können</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>a folder holds two entries named “%1”</source>
        <translation>ein Ordner enthält zwei Einträge namens „%1“</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>its root “%1” is not an absolute path without “..”</source>
        <translation>seine Wurzel „%1“ ist kein absoluter Pfad ohne „..“</translation>
    </message>
    <message>
        <location line="+95"/>
        <source>a folder has no info object</source>
        <translation>ein Ordner hat kein Info-Objekt</translation>
    </message>
    <message>
        <location line="+55"/>
        <source> (at byte %1)</source>
        <comment>after a fault, where the export holds it</comment>
        <translation> (bei Byte %1)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>cannot read it: %1</source>
        <translation>Lesen nicht möglich: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>a name or value is longer than %1 bytes</source>
        <translation>ein Name oder Wert ist länger als %1 Byte</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>something follows the end of the export</source>
        <translation>auf das Ende des Exports folgt noch etwas</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>it is not valid JSON: %1</source>
        <translation>der Inhalt ist kein gültiges JSON: %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>it is dated %1, before 1990: its date is wrong</source>
        <translation>das Datum %1 liegt vor 1990 und ist daher falsch</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>it is dated %1, in the future: its date is wrong</source>
        <translation>das Datum %1 liegt in der Zukunft und ist daher falsch</translation>
    </message>
</context>
<context>
    <name>ExportSource</name>
    <message>
        <location filename="../src/Model/interchange/ExportSource.cpp" line="+59"/>
        <location line="+5"/>
        <source>cannot unpack it: out of memory</source>
        <translation>Entpacken nicht möglich: nicht genug Arbeitsspeicher</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>the compressed data ends early</source>
        <translation>die komprimierten Daten enden zu früh</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>its gzip data is damaged (%1)</source>
        <translation>ihre gzip-Daten sind beschädigt (%1)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>unknown fault</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>its zstd data is damaged (%1)</source>
        <translation>ihre zstd-Daten sind beschädigt (%1)</translation>
    </message>
</context>
<context>
    <name>ExportStream</name>
    <message>
        <location filename="../src/Model/interchange/ExportStream.cpp" line="+154"/>
        <location line="+68"/>
        <source>cannot read the stream: %1</source>
        <translation>der Datenstrom kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <location line="-67"/>
        <source>the server sent nothing to read</source>
        <translation>der Server hat nichts zum Lesen gesendet</translation>
    </message>
    <message>
        <location line="+11"/>
        <location line="+6"/>
        <source>the server&apos;s answer is not a scan</source>
        <translation>die Antwort des Servers ist kein Scan</translation>
    </message>
    <message>
        <location line="+69"/>
        <source>the export is of “%1”, not of the folder asked for</source>
        <translation>der Export ist von „%1“, nicht vom angefragten Ordner</translation>
    </message>
</context>
<context>
    <name>ExportWriter</name>
    <message>
        <location filename="../src/Model/interchange/ExportWriter.cpp" line="+137"/>
        <source>cannot make a temporary file in %1: %2</source>
        <translation>in %1 kann keine temporäre Datei angelegt werden: %2</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>cannot write the temporary file: %1</source>
        <translation>die temporäre Datei kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <location line="+198"/>
        <location line="+34"/>
        <location line="+2"/>
        <source>cannot write the export: %1</source>
        <translation>der Export kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <location line="-27"/>
        <source>cannot examine %1: %2</source>
        <translation>%1 kann nicht geprüft werden: %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>a symbolic link</source>
        <translation>eine symbolische Verknüpfung</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>a pipe</source>
        <translation>eine Pipe</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>it is %1, and only a regular file is replaced</source>
        <translation>das Ziel ist %1, ersetzt wird aber nur eine reguläre Datei</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>cannot create a file beside %1: %2</source>
        <translation>neben %1 kann keine Datei angelegt werden: %2</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>FileTypes</name>
    <message>
        <location filename="../src/Model/tree/FileTypes.cpp" line="+96"/>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Documents</source>
        <translation>Dokumente</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Archives &amp; Disk Images</source>
        <translation>Archive &amp; Abbilder</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Caches &amp; Build Output</source>
        <translation>Caches &amp; Build-Ausgaben</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Other</source>
        <translation>Sonstiges</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <location filename="../src/Views/sidebar/FindBar.cpp" line="+19"/>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Find by name (* and ? match any text and one character)</source>
        <translation>Nach Namen suchen (* und ? passen auf beliebigen Text und ein Zeichen)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Find by name</source>
        <translation>Nach Namen suchen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Clear search</source>
        <translation>Suche leeren</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Matches</source>
        <translation>Treffer</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+72"/>
        <source>Folded into smaller objects</source>
        <translation>In kleinere Objekte gefaltet</translation>
    </message>
    <message>
        <location line="-68"/>
        <source>Matches folded into smaller objects</source>
        <translation>In kleinere Objekte gefaltete Treffer</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>Type a name, or part of one</source>
        <translation>Einen Namen oder einen Teil davon eingeben</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Searching…</source>
        <translation>Suche läuft …</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Nothing found</source>
        <translation>Nichts gefunden</translation>
    </message>
    <message numerus="yes">
        <location line="+0"/>
        <source>%Ln match(es)</source>
        <translation>
            <numerusform>%Ln Treffer</numerusform>
            <numerusform>%Ln Treffer</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%Ln folded</source>
        <comment>matches folded into smaller objects</comment>
        <translation>
            <numerusform>%Ln gefaltet</numerusform>
            <numerusform>%Ln gefaltet</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%Ln small item(s) of this scan are not on this disk and can’t be searched</source>
        <translation>
            <numerusform>%Ln kleines Objekt dieses Scans ist nicht auf diesem Datenträger und kann nicht durchsucht werden</numerusform>
            <numerusform>%Ln kleine Objekte dieses Scans sind nicht auf diesem Datenträger und können nicht durchsucht werden</numerusform>
        </translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Searching the disk for small items…</source>
        <translation>Datenträger wird nach kleinen Objekten durchsucht …</translation>
    </message>
</context>
<context>
    <name>FindRecords</name>
    <message>
        <location filename="../src/Model/interchange/FindRecords.cpp" line="+126"/>
        <source>“%1” is not below the scanned folder</source>
        <translation>„%1“ liegt nicht unterhalb des gescannten Ordners</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>“%1” comes outside its folder</source>
        <translation>„%1“ steht außerhalb seines Ordners</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>“%1” has no valid name</source>
        <translation>„%1“ hat keinen gültigen Namen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a folder holds two entries named “%1”</source>
        <translation>ein Ordner enthält zwei Einträge namens „%1“</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>the stream holds no folder</source>
        <translation>der Datenstrom enthält keinen Ordner</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>the stream starts with “%1”, not the scanned folder</source>
        <translation>der Datenstrom beginnt mit „%1“, nicht mit dem gescannten Ordner</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is not a folder</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+1"/>
        <source>a size is larger than 8 EiB</source>
        <translation>eine Größe ist größer als 8 EiB</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>folders are nested deeper than %1 levels</source>
        <translation>Ordner sind tiefer als %1 Ebenen verschachtelt</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>the sizes or item counts add up to more than they can hold</source>
        <translation>die Größen oder Objektzahlen ergeben zusammen mehr, als sie fassen können</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>a record&apos;s field is longer than any path</source>
        <translation>ein Feld eines Eintrags ist länger als jeder Pfad</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>cannot read the stream: %1</source>
        <translation>der Datenstrom kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+5"/>
        <location line="+19"/>
        <location line="+8"/>
        <source>the stream ends before the listing is complete</source>
        <translation>der Datenstrom endet, bevor die Liste vollständig ist</translation>
    </message>
    <message>
        <location line="-21"/>
        <source>the listing&apos;s closing record is damaged</source>
        <translation>der abschließende Eintrag der Liste ist beschädigt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>something follows the end of the listing</source>
        <translation>auf das Ende der Liste folgt noch etwas</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the stream is not a listing of files (a record of type “%1”)</source>
        <translation>der Datenstrom ist keine Liste von Dateien (ein Eintrag vom Typ „%1“)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>a record holds “%1” where a number belongs</source>
        <translation>ein Eintrag enthält „%1“, wo eine Zahl hingehört</translation>
    </message>
</context>
<context>
    <name>Fmt</name>
    <message>
        <location filename="../src/Model/tree/Format.cpp" line="+13"/>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>TB</source>
        <translation>TB</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>PB</source>
        <translation>PB</translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>byte(s)</source>
        <comment>the unit after a number of bytes</comment>
        <translation>
            <numerusform>Byte</numerusform>
            <numerusform>Byte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+36"/>
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n Objekt</numerusform>
            <numerusform>%n Objekte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n tiny item(s)</source>
        <translation>
            <numerusform>%n winziges Objekt</numerusform>
            <numerusform>%n winzige Objekte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n folder(s)</source>
        <translation>
            <numerusform>%n Ordner</numerusform>
            <numerusform>%n Ordner</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n group(s)</source>
        <translation>
            <numerusform>%n Gruppe</numerusform>
            <numerusform>%n Gruppen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n exclusion(s)</source>
        <translation>
            <numerusform>%n Ausschluss</numerusform>
            <numerusform>%n Ausschlüsse</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+38"/>
        <source>%n second(s) ago</source>
        <translation>
            <numerusform>vor %n Sekunde</numerusform>
            <numerusform>vor %n Sekunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>vor %n Minute</numerusform>
            <numerusform>vor %n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n hour(s) ago</source>
        <translation>
            <numerusform>vor %n Stunde</numerusform>
            <numerusform>vor %n Stunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>vor %n Tag</numerusform>
            <numerusform>vor %n Tagen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+7"/>
        <source>%n week(s) ago</source>
        <translation>
            <numerusform>vor %n Woche</numerusform>
            <numerusform>vor %n Wochen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n month(s) ago</source>
        <translation>
            <numerusform>vor %n Monat</numerusform>
            <numerusform>vor %n Monaten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n year(s) ago</source>
        <translation>
            <numerusform>vor %n Jahr</numerusform>
            <numerusform>vor %n Jahren</numerusform>
        </translation>
    </message>
    <message>
        <location line="+8"/>
        <source>scanned just now</source>
        <translation>gerade eben gescannt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>scanned %1</source>
        <comment>%1 is a time ago: scanned 5 minutes ago</comment>
        <translation>gescannt %1</translation>
    </message>
</context>
<context>
    <name>FoldedList</name>
    <message>
        <location filename="../src/Views/sidebar/FoldedRows.cpp" line="+88"/>
        <source>Reveal in File Manager</source>
        <translation>In Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Copy Path</source>
        <translation>Pfad kopieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Path copied</source>
        <translation>Pfad kopiert</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Collect for Deletion</source>
        <translation>Zum Löschen sammeln</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Folded items are collected with their folder</source>
        <translation>Gefaltete Objekte werden mit ihrem Ordner gesammelt</translation>
    </message>
</context>
<context>
    <name>FoldedRows</name>
    <message>
        <location line="-71"/>
        <source>in smaller objects of the scanned folder</source>
        <translation>in kleineren Objekten des gescannten Ordners</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>in smaller objects of %1</source>
        <translation>in kleineren Objekten von %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1, folder folded into smaller objects, %2</source>
        <translation>%1, Ordner, in kleinere Objekte gefaltet, %2</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1, file folded into smaller objects, %2</source>
        <translation>%1, Datei, in kleinere Objekte gefaltet, %2</translation>
    </message>
</context>
<context>
    <name>FolderRescan</name>
    <message>
        <location filename="../src/Model/session/FolderRescan.cpp" line="+121"/>
        <source>Hidden space is not a folder and cannot be rescanned</source>
        <translation>Verborgener Platz ist kein Ordner und kann nicht neu gescannt werden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>“%1” is on %2: rescan the whole scan, from its heading or its row</source>
        <translation>„%1“ liegt auf %2: Scannen Sie den ganzen Scan neu, über seine Überschrift oder seine Zeile</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>“%1” cannot be rescanned: its scan was imported from %2</source>
        <translation>„%1“ kann nicht neu gescannt werden: Sein Scan wurde aus %2 importiert</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>“%1” can be rescanned once the deletion has finished</source>
        <translation>„%1“ kann neu gescannt werden, sobald das Löschen abgeschlossen ist</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>“%1” can be rescanned once the running scan has finished</source>
        <translation>„%1“ kann neu gescannt werden, sobald der laufende Scan abgeschlossen ist</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>“%1” can be rescanned once its collected items are put back</source>
        <translation>„%1“ kann neu gescannt werden, sobald seine gesammelten Objekte zurückgelegt sind</translation>
    </message>
    <message>
        <location line="+75"/>
        <source>“%1” was not rescanned: items in it were collected meanwhile</source>
        <translation>„%1“ wurde nicht neu gescannt: Inzwischen wurden Objekte darin gesammelt</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Files in “%1” now share %2 with files outside it: rescan the whole scan for exact sizes</source>
        <translation>Dateien in „%1“ teilen jetzt %2 mit Dateien außerhalb: Scannen Sie den ganzen Scan neu, um genaue Größen zu erhalten</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>“%1” could not be rescanned: %2</source>
        <translation>„%1“ konnte nicht neu gescannt werden: %2</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>“%1” is no longer there</source>
        <translation>„%1“ ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The rescan of “%1” was stopped: “%2” was collected, and a rescan must not bring it back</source>
        <translation>Das erneute Scannen von „%1“ wurde gestoppt: „%2“ wurde gesammelt, und ein neuer Scan darf es nicht zurückbringen</translation>
    </message>
</context>
<context>
    <name>FreeSpaceRows</name>
    <message>
        <location filename="../src/Views/sidebar/SidebarView.cpp" line="+161"/>
        <source>free space</source>
        <translation>freier Platz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>free + purgeable</source>
        <translation>frei + löschbar</translation>
    </message>
</context>
<context>
    <name>GrewMostSheet</name>
    <message>
        <location filename="../src/Views/sidebar/GrewMostSheet.cpp" line="+47"/>
        <source>Reveal</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Collect</source>
        <translation>Sammeln</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Grew Most</source>
        <translation>Am meisten gewachsen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>No previous scan of this place to compare with</source>
        <translation>Kein früherer Scan dieses Orts zum Vergleichen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Nothing grew</source>
        <translation>Nichts ist gewachsen</translation>
    </message>
</context>
<context>
    <name>HeldScans</name>
    <message>
        <location filename="../src/Model/session/HeldScans.cpp" line="+28"/>
        <source>“%1” is shown but not kept: a newer import of it, from %2, is saved</source>
        <translation>„%1“ wird angezeigt, aber nicht behalten: Ein neuerer Import davon, aus %2, ist gespeichert</translation>
    </message>
</context>
<context>
    <name>HiddenSpace</name>
    <message>
        <location filename="../src/Model/walk/ScanResult.h" line="+84"/>
        <source>hidden space</source>
        <translation>verborgener Platz</translation>
    </message>
</context>
<context>
    <name>ItemActions</name>
    <message>
        <location filename="../src/Model/session/ItemActions.cpp" line="+28"/>
        <source>Could not show “%1”: no file manager answered.</source>
        <translation>„%1“ konnte nicht gezeigt werden: Kein Dateimanager hat geantwortet.</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+6"/>
        <source>Could not open “%1”: no application is set to open it.</source>
        <translation>„%1“ konnte nicht geöffnet werden: Keine Anwendung ist zum Öffnen festgelegt.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Path copied</source>
        <translation>Pfad kopiert</translation>
    </message>
</context>
<context>
    <name>LargestFilesPanel</name>
    <message>
        <location filename="../src/Views/sidebar/LargestFilesPanel.cpp" line="+19"/>
        <location line="+4"/>
        <location line="+51"/>
        <source>Largest Files</source>
        <translation>Größte Dateien</translation>
    </message>
    <message>
        <location line="-48"/>
        <source>Files under %1 are counted in their folders</source>
        <translation>Dateien unter %1 zählen in ihren Ordnern</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Largest files</source>
        <translation>Größte Dateien</translation>
    </message>
    <message numerus="yes">
        <location line="+43"/>
        <source>The %n Largest Files</source>
        <translation>
            <numerusform>Die größte Datei</numerusform>
            <numerusform>Die %n größten Dateien</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LargestReport</name>
    <message numerus="yes">
        <location filename="../tools/LargestReport.cpp" line="+53"/>
        <source>The %n largest file(s) of %1 (files under %2 KiB are counted in their folders)</source>
        <translation>
            <numerusform>Die größte Datei von %1 (Dateien unter %2 KiB werden in ihren Ordnern gezählt)</numerusform>
            <numerusform>Die %n größten Dateien von %1 (Dateien unter %2 KiB werden in ihren Ordnern gezählt)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LinuxDesktop</name>
    <message>
        <location filename="../src/Platform/LinuxDesktop.cpp" line="+73"/>
        <source>Choose a folder to measure</source>
        <translation>Wählen Sie einen Ordner zum Messen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Scan</source>
        <translation>Scannen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Open a scan file</source>
        <translation>Scan-Datei öffnen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Scans and exports (*.obscan *.json)</source>
        <translation>Scans und Exporte (*.obscan *.json)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
</context>
<context>
    <name>LoadingSaved</name>
    <message>
        <location filename="../src/Views/disks/DiskPanels.cpp" line="+171"/>
        <source>Loading last scan…</source>
        <translation>Letzter Scan wird geladen …</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../src/App/MainWindow.cpp" line="+58"/>
        <source>Orbisight</source>
        <translation>Orbisight</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Stop the deletion?</source>
        <translation>Das Löschen stoppen?</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The item being deleted now is finished first. What is not deleted yet stays where it is, and stays in the scan.</source>
        <translation>Das Objekt, das gerade gelöscht wird, wird noch fertig gelöscht. Was noch nicht gelöscht ist, bleibt, wo es ist, und bleibt im Scan.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Stop and Quit</source>
        <translation>Stoppen und beenden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Wait</source>
        <translation>Warten</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Stopping the deletion after the item in hand…</source>
        <translation>Das Löschen stoppt nach dem laufenden Objekt …</translation>
    </message>
    <message>
        <location filename="../src/App/Menus.cpp" line="+65"/>
        <location line="+123"/>
        <source>About Orbisight</source>
        <translation>Über Orbisight</translation>
    </message>
    <message>
        <location line="-114"/>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shows what takes the space on your disks, as rings, and helps you free it.</source>
        <translation>Zeigt als Ringe, was den Platz auf Ihren Datenträgern belegt, und hilft, ihn freizugeben.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Scan Folder…</source>
        <translation>Ordner scannen …</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Open Scan File…</source>
        <translation>Scan-Datei öffnen …</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Scan a Server…</source>
        <translation>Server scannen …</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Scan Home Folder</source>
        <translation>Persönlichen Ordner scannen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Preferences…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Find…</source>
        <translation>Suchen …</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Show Collected Items</source>
        <translation>Gesammelte Objekte zeigen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Delete Collected Items</source>
        <translation>Gesammelte Objekte löschen</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Largest Files</source>
        <translation>Größte Dateien</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Colour by Type</source>
        <translation>Nach Typ färben</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Show as List</source>
        <translation>Als Liste zeigen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Show Changes</source>
        <translation>Änderungen zeigen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Grew Most…</source>
        <translation>Am meisten gewachsen …</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Go</source>
        <translation>Gehe zu</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Forward</source>
        <translation>Vor</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Parent Folder</source>
        <translation>Übergeordneter Ordner</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Disks and Folders</source>
        <translation>Datenträger und Ordner</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Item</source>
        <translation>Objekt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Reveal in File Manager</source>
        <translation>In Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Collect for Deletion</source>
        <translation>Zum Löschen sammeln</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Rescan Folder</source>
        <translation>Ordner neu scannen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Find Duplicates…</source>
        <translation>Duplikate suchen …</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>needs a second scan of this folder</source>
        <translation>braucht einen zweiten Scan dieses Ordners</translation>
    </message>
</context>
<context>
    <name>MakerCredit</name>
    <message>
        <location filename="../src/Views/disks/DisksView.cpp" line="-151"/>
        <source>Free from</source>
        <comment>followed by the program&apos;s name</comment>
        <translation>Frei von</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Orbisight is free and keeps your scans on this computer.</source>
        <translation>Orbisight ist frei und behält Ihre Scans auf diesem Rechner.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Free from Orbisight: help page</source>
        <translation>Frei von Orbisight: Hilfeseite</translation>
    </message>
</context>
<context>
    <name>NodeMenu</name>
    <message>
        <location filename="../src/Views/sidebar/NodeMenu.cpp" line="+17"/>
        <source>Reveal in File Manager</source>
        <translation>In Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Zoom In</source>
        <translation>Hineinzoomen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Copy Path</source>
        <translation>Pfad kopieren</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Rescan Folder</source>
        <translation>Ordner neu scannen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Collect for Deletion</source>
        <translation>Zum Löschen sammeln</translation>
    </message>
</context>
<context>
    <name>NodeRows</name>
    <message>
        <location filename="../src/Views/sidebar/NodeList.cpp" line="+91"/>
        <source>in the scanned folder</source>
        <translation>im gescannten Ordner</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>in %1</source>
        <comment>in a folder</comment>
        <translation>in %1</translation>
    </message>
</context>
<context>
    <name>PreferencesDialog</name>
    <message>
        <location filename="../src/Views/controls/PreferencesDialog.cpp" line="+16"/>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Leave out</source>
        <translation>Auslassen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>One pattern a line, matched against names and paths below the scanned folder; * and ? are wildcards.</source>
        <translation>Ein Muster je Zeile, verglichen mit Namen und Pfaden unter dem gescannten Ordner; * und ? sind Platzhalter.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Leave out folders tagged as caches (CACHEDIR.TAG)</source>
        <translation>Als Cache markierte Ordner auslassen (CACHEDIR.TAG)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Disk usage</source>
        <translation>Belegung auf dem Datenträger</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Apparent size</source>
        <translation>Scheinbare Größe</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Leave out:</source>
        <translation>Auslassen:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Measure:</source>
        <translation>Messen:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>New scans and rescans use these rules; the scans already made keep theirs, and a folder rescanned within a scan keeps that scan&apos;s rules.</source>
        <translation>Neue Scans und erneute Scans folgen diesen Regeln; schon gemachte Scans behalten ihre, und ein innerhalb eines Scans neu gescannter Ordner behält die Regeln dieses Scans.</translation>
    </message>
</context>
<context>
    <name>PreviewPanel</name>
    <message>
        <location filename="../src/Views/sidebar/PreviewPanel.cpp" line="+217"/>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Loading…</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>Modified %1</source>
        <translation>Geändert %1</translation>
    </message>
</context>
<context>
    <name>PrivilegedRefusal</name>
    <message>
        <location filename="../tools/PrivilegedRun.cpp" line="+49"/>
        <source>“%1” is not an absolute path</source>
        <translation>„%1“ ist kein absoluter Pfad</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>“%1” is not a folder</source>
        <translation>„%1“ ist kein Ordner</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>one PATH only after “--”</source>
        <translation>nach „--“ nur ein PATH</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>--export writes to standard output only (--export -)</source>
        <translation>--export schreibt nur in die Standardausgabe (--export -)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>“%1” is not allowed: only --export - with the scan&apos;s rules</source>
        <translation>„%1“ ist nicht erlaubt: nur --export - mit den Regeln des Scans</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>one PATH only</source>
        <translation>nur ein PATH</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>only --export - is allowed</source>
        <translation>nur --export - ist erlaubt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a folder to scan is needed</source>
        <translation>ein zu scannender Ordner fehlt</translation>
    </message>
</context>
<context>
    <name>PrivilegedRunner</name>
    <message>
        <location filename="../src/Model/interchange/PrivilegedRunner.cpp" line="+60"/>
        <source>Scanning as administrator needs pkexec, which is not installed: install the packages “pkexec” and “polkitd” (“policykit-1” on older Debian)</source>
        <translation>Zum Scannen als Administrator wird pkexec benötigt, das nicht installiert ist: Installieren Sie die Pakete „pkexec“ und „polkitd“ („policykit-1“ bei älteren Debian-Versionen)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Scanning as administrator needs orbisight-scan at %1: install the Orbisight package</source>
        <translation>Zum Scannen als Administrator wird orbisight-scan unter %1 benötigt: Installieren Sie das Orbisight-Paket</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Scan as administrator cancelled</source>
        <translation>Scan als Administrator abgebrochen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>No polkit agent is running to ask for the password: start your desktop&apos;s, or install one (Debian: “polkit-kde-agent-1”, “mate-polkit” or “lxpolkit”)</source>
        <translation>Kein polkit-Agent läuft, der nach dem Passwort fragen kann: Starten Sie den Ihrer Arbeitsumgebung oder installieren Sie einen (Debian: „polkit-kde-agent-1“, „mate-polkit“ oder „lxpolkit“)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>polkit is not running: install the package “polkitd” (“policykit-1” on older Debian) and start it</source>
        <translation>polkit läuft nicht: Installieren Sie das Paket „polkitd“ („policykit-1“ bei älteren Debian-Versionen) und starten Sie es</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Not allowed to scan as administrator: the password was not accepted</source>
        <translation>Scannen als Administrator nicht erlaubt: Das Passwort wurde nicht angenommen</translation>
    </message>
</context>
<context>
    <name>PutBackButton</name>
    <message>
        <location filename="../src/Views/collector/CollectorList.cpp" line="-159"/>
        <source>Put back</source>
        <translation>Zurücklegen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Put back “%1”</source>
        <translation>„%1“ zurücklegen</translation>
    </message>
</context>
<context>
    <name>RemoteCommand</name>
    <message>
        <location filename="../src/Model/interchange/RemoteCommand.cpp" line="+44"/>
        <source>“%1” is not a user name ssh takes</source>
        <translation>„%1“ ist kein Benutzername, den ssh annimmt</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>“%1” is not a port number</source>
        <translation>„%1“ ist keine Portnummer</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>no server is named</source>
        <translation>es ist kein Server angegeben</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>“%1” is not a server name or address</source>
        <translation>„%1“ ist weder ein Servername noch eine Adresse</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>not an ssh:// address</source>
        <translation>keine ssh://-Adresse</translation>
    </message>
    <message>
        <location line="+89"/>
        <source>this server has none of orbisight-scan, ncdu, GNU find or gdu</source>
        <translation>dieser Server hat weder orbisight-scan noch ncdu, GNU find oder gdu</translation>
    </message>
</context>
<context>
    <name>RemoteScanRun</name>
    <message>
        <location filename="../tools/RemoteScanRun.cpp" line="+58"/>
        <source>connecting…</source>
        <translation>Verbindung wird aufgebaut …</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 received</source>
        <comment>a size</comment>
        <translation>%1 empfangen</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>standard output</source>
        <translation>Standardausgabe</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>cannot export to %1: %2</source>
        <translation>nach %1 kann nicht exportiert werden: %2</translation>
    </message>
    <message numerus="yes">
        <location line="+28"/>
        <source>%1: the server sent nothing for %n second(s); stopped, nothing kept</source>
        <translation>
            <numerusform>%1: Der Server hat %n Sekunde lang nichts gesendet; angehalten, nichts behalten</numerusform>
            <numerusform>%1: Der Server hat %n Sekunden lang nichts gesendet; angehalten, nichts behalten</numerusform>
        </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>cancelled</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>cannot scan %1: %2; nothing kept</source>
        <translation>%1 kann nicht gescannt werden: %2; nichts behalten</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>cannot export %1 to %2: %3</source>
        <translation>%1 kann nicht nach %2 exportiert werden: %3</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>read with %1 on %2</source>
        <comment>a program, a server</comment>
        <translation>gelesen mit %1 auf %2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>could not save the scan of %1: %2</source>
        <translation>der Scan von %1 ließ sich nicht speichern: %2</translation>
    </message>
</context>
<context>
    <name>Removability</name>
    <message>
        <location filename="../src/Model/deletion/Removability.cpp" line="+24"/>
        <source>user %1</source>
        <comment>an owner without a name: its number</comment>
        <translation>Benutzer %1</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>“%1” cannot be deleted by you: its folder “%2” is owned by %3 and closed to you</source>
        <translation>„%1“ können Sie nicht löschen: Sein Ordner „%2“ gehört %3 und ist für Sie verschlossen</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>“%1” cannot be deleted by you: it is owned by %2</source>
        <translation>„%1“ können Sie nicht löschen: Es gehört %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>“%1” cannot be deleted by you: its folder is owned by %2</source>
        <translation>„%1“ können Sie nicht löschen: Sein Ordner gehört %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>“%1” cannot be deleted by you: it is owned by %2 in a folder where only owners delete</source>
        <translation>„%1“ können Sie nicht löschen: Es gehört %2, in einem Ordner, in dem nur Eigentümer löschen</translation>
    </message>
</context>
<context>
    <name>Removal</name>
    <message>
        <location filename="../src/Model/deletion/Removal.cpp" line="+152"/>
        <location line="+78"/>
        <source>“%1” changed while it was being removed</source>
        <translation>„%1“ hat sich während des Entfernens geändert</translation>
    </message>
    <message>
        <location line="+22"/>
        <location line="+44"/>
        <source>“%1” holds the mount point %2</source>
        <translation>„%1“ enthält den Einhängepunkt %2</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>“%1” changed since the scan</source>
        <translation>„%1“ hat sich seit dem Scan geändert</translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+28"/>
        <source>“%1” is a mount point</source>
        <translation>„%1“ ist ein Einhängepunkt</translation>
    </message>
    <message>
        <location line="-15"/>
        <source>the mount table could not be read</source>
        <translation>die Tabelle der Einhängepunkte konnte nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>RevealButton</name>
    <message>
        <location filename="../src/Views/sidebar/UnreadableSection.cpp" line="+48"/>
        <source>Reveal in File Manager</source>
        <translation>In Dateiverwaltung zeigen</translation>
    </message>
</context>
<context>
    <name>SavedScans</name>
    <message>
        <location filename="../src/Model/session/SavedScans.cpp" line="+84"/>
        <source>The saved scans could not be read: %1</source>
        <translation>Die gespeicherten Scans konnten nicht gelesen werden: %1</translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>Recovered %Ln saved scan(s) from a damaged index</source>
        <translation>
            <numerusform>%Ln gespeicherter Scan aus einem beschädigten Index wiederhergestellt</numerusform>
            <numerusform>%Ln gespeicherte Scans aus einem beschädigten Index wiederhergestellt</numerusform>
        </translation>
    </message>
    <message>
        <location line="+74"/>
        <source>its file holds a scan of %1</source>
        <translation>seine Datei enthält einen Scan von %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the file for %1 holds a scan of %2</source>
        <translation>die Datei für %1 enthält einen Scan von %2</translation>
    </message>
</context>
<context>
    <name>ScanChanges</name>
    <message>
        <location filename="../src/Model/changes/ScanChanges.cpp" line="+29"/>
        <source>no comparison: the previous scan measured apparent sizes</source>
        <translation>kein Vergleich: Der vorige Scan hat scheinbare Größen gemessen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>no comparison: the previous scan measured disk usage</source>
        <translation>kein Vergleich: Der vorige Scan hat den belegten Platz gemessen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>no comparison: the previous scan left out other items</source>
        <translation>kein Vergleich: Der vorige Scan hat andere Objekte ausgelassen</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>new</source>
        <comment>an item the previous scan did not hold</comment>
        <translation>neu</translation>
    </message>
    <message>
        <location line="+114"/>
        <source>%1 since %2</source>
        <comment>a change, then a time ago: +2.1 GB since 5 minutes ago</comment>
        <translation>%1 seit dem Scan %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/Views/sidebar/SidebarView.cpp" line="-40"/>
        <source>no change</source>
        <translation>keine Änderung</translation>
    </message>
</context>
<context>
    <name>ScanFile</name>
    <message>
        <location filename="../src/Model/store/ScanFile.cpp" line="+328"/>
        <source>the scan is nested deeper than %1 folders and cannot be saved</source>
        <translation>der Scan ist tiefer als %1 Ordner verschachtelt und kann nicht gespeichert werden</translation>
    </message>
</context>
<context>
    <name>ScanFileOpening</name>
    <message>
        <location filename="../src/Model/interchange/ScanFileOpening.cpp" line="+81"/>
        <source>it is larger than any scan file</source>
        <translation>sie ist größer als jede Scan-Datei</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>the scan file is damaged</source>
        <translation>die Scan-Datei ist beschädigt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>its date (%1) is in the future or before 1990</source>
        <translation>ihr Datum (%1) liegt in der Zukunft oder vor 1990</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>its root “%1” is not an absolute path</source>
        <translation>ihre Wurzel „%1“ ist kein absoluter Pfad</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>it is a folder</source>
        <translation>es ist ein Ordner</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>it is not a regular file</source>
        <translation>es ist keine reguläre Datei</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>it is neither an Orbisight scan file nor a JSON export of ncdu or gdu</source>
        <translation>sie ist weder eine Scan-Datei von Orbisight noch ein JSON-Export von ncdu oder gdu</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>“%1” could not be opened: %2</source>
        <translation>„%1“ konnte nicht geöffnet werden: %2</translation>
    </message>
</context>
<context>
    <name>ScanFolderButton</name>
    <message>
        <location filename="../src/Views/disks/DisksView.cpp" line="-53"/>
        <source>Home</source>
        <translation>Persönlicher Ordner</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Desktop</source>
        <translation>Schreibtisch</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Documents</source>
        <translation>Dokumente</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Music</source>
        <translation>Musik</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Scan Folder…</source>
        <translation>Ordner scannen …</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Choose…</source>
        <translation>Auswählen …</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Scan as Administrator…</source>
        <translation>Als Administrator scannen …</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Places to scan</source>
        <translation>Orte zum Scannen</translation>
    </message>
</context>
<context>
    <name>ScanHelp</name>
    <message>
        <location filename="../tools/ToolOptions.cpp" line="+50"/>
        <source>levels of the tree to print (default 2)</source>
        <translation>Ebenen des Baums, die ausgegeben werden (Vorgabe 2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>largest children to print per folder (default 10)</source>
        <translation>größte Einträge, die je Ordner ausgegeben werden (Vorgabe 10)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>print the whole tree as one JSON document instead</source>
        <translation>stattdessen den ganzen Baum als ein JSON-Dokument ausgeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>print the N largest files instead (with --json as JSON)</source>
        <translation>stattdessen die N größten Dateien ausgeben
(mit --json als JSON)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>print only the totals, no progress line</source>
        <translation>nur die Summen ausgeben, ohne Fortschrittszeile</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>keep the scan so that Orbisight lists it</source>
        <translation>den Scan behalten, sodass Orbisight ihn auflistet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>print a saved scan file instead of scanning</source>
        <translation>eine gespeicherte Scan-Datei ausgeben, statt zu scannen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>write every entry of PATH to FILE (- for standard output)
in the JSON export format that ncdu and gdu read</source>
        <translation>jeden Eintrag von PATH in FILE schreiben (- für die
Standardausgabe), im JSON-Exportformat, das ncdu und gdu lesen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>print (and with --save keep) a JSON export made by ncdu, gdu
or --export (- for standard input) instead of scanning</source>
        <translation>einen von ncdu, gdu oder --export erstellten JSON-Export (- für
die Standardeingabe) ausgeben und mit --save behalten, statt zu
scannen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>leave out items whose name or path below PATH matches
the shell PATTERN (may be given more than once)</source>
        <translation>Objekte auslassen, deren Name oder Pfad unterhalb
von PATH auf das Shell-Muster PATTERN passt (auch
mehrfach anzugeben)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the same for each line of FILE</source>
        <translation>dasselbe für jede Zeile von FILE</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>leave out folders tagged by a valid CACHEDIR.TAG</source>
        <translation>mit einem gültigen CACHEDIR.TAG markierte Ordner
auslassen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>count the size files claim, not the blocks they take</source>
        <translation>die Größe zählen, die Dateien angeben, nicht die
Blöcke, die sie belegen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>compare the two newest saved scans of PATH: the total change
and the largest changes (--top, default 20)</source>
        <translation>die zwei neuesten gespeicherten Scans von PATH vergleichen:
die Gesamtänderung und die größten Änderungen
(--top, Vorgabe 20)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>list the files below PATH whose contents are the same, by
reading them; hard links and shared copies waste nothing</source>
        <translation>die Dateien unterhalb von PATH mit gleichem Inhalt auflisten
(sie werden dafür gelesen); harte Links und geteilte Kopien
verschwenden nichts</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>list the mounted volumes</source>
        <translation>die eingehängten Datenträger auflisten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>with ssh://, give up when the server sends nothing for N
seconds (default 30)</source>
        <translation>bei ssh:// aufgeben, wenn der Server N Sekunden lang nichts
sendet (Vorgabe 30)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>walkers to run at once (default 8)</source>
        <translation>Threads, die gleichzeitig den Baum durchlaufen (Vorgabe 8)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>print the version</source>
        <translation>die Version ausgeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>show this text</source>
        <translation>diesen Text zeigen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Usage:</source>
        <translation>Aufruf:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>[options]</source>
        <translation>[Optionen]</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Measures the allocated space of PATH and shows where it went.</source>
        <translation>Misst den belegten Speicherplatz von PATH und zeigt, wofür er verwendet wird.</translation>
    </message>
</context>
<context>
    <name>ScanProgressView</name>
    <message>
        <location filename="../src/Views/disks/DiskPanels.cpp" line="-119"/>
        <source>scanning… %1 · %2</source>
        <comment>a count of items and their size</comment>
        <translation>Scan läuft … %1 · %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Waiting for “%1” to respond</source>
        <translation>Warten auf Antwort von „%1“</translation>
    </message>
</context>
<context>
    <name>ScanReport</name>
    <message>
        <location filename="../tools/ScanReport.cpp" line="+69"/>
        <source>total</source>
        <translation>gesamt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>hidden</source>
        <translation>verborgen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>items</source>
        <translation>Objekte</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>unreadable</source>
        <translation>nicht lesbar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>measured</source>
        <translation>gemessen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>left out</source>
        <translation>ausgelassen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>shared</source>
        <translation>geteilt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>compressed</source>
        <translation>komprimiert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>elapsed</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>(unreadable)</source>
        <translation>(nicht lesbar)</translation>
    </message>
    <message numerus="yes">
        <location line="+8"/>
        <source>… %Ln more item(s)</source>
        <translation>
            <numerusform>… %Ln weiteres Objekt</numerusform>
            <numerusform>… %Ln weitere Objekte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+103"/>
        <source>%1 (%2 byte(s))</source>
        <translation>
            <numerusform>%1 (%2 Byte)</numerusform>
            <numerusform>%1 (%2 Bytes)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%1 (%2 byte(s)) more in use on the disk, out of the walk&apos;s reach</source>
        <translation>
            <numerusform>%1 (%2 Byte) mehr auf dem Datenträger belegt, außer Reichweite des Scans</numerusform>
            <numerusform>%1 (%2 Bytes) mehr auf dem Datenträger belegt, außer Reichweite des Scans</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+7"/>
        <source>… and %Ln more</source>
        <translation>
            <numerusform>… und %Ln weiterer</numerusform>
            <numerusform>… und %Ln weitere</numerusform>
        </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>apparent sizes</source>
        <translation>scheinbare Größen</translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>%1 (%2 byte(s)) counted once</source>
        <translation>
            <numerusform>%1 (%2 Byte) einmal gezählt</numerusform>
            <numerusform>%1 (%2 Bytes) einmal gezählt</numerusform>
        </translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 s</source>
        <comment>seconds</comment>
        <translation>%1 s</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>%1 free</source>
        <comment>a size</comment>
        <translation>%1 frei</translation>
    </message>
</context>
<context>
    <name>ScanRules</name>
    <message>
        <location filename="../src/Model/walk/ScanRules.cpp" line="+65"/>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+18"/>
        <source>larger than %1 MiB</source>
        <translation>größer als %1 MiB</translation>
    </message>
</context>
<context>
    <name>ScanSaving</name>
    <message>
        <location filename="../src/Model/session/ScanSaving.cpp" line="+79"/>
        <source>“%1” could not be saved: %2</source>
        <translation>„%1“ konnte nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <location line="+93"/>
        <source>The newer scan of “%1” still lists what was deleted: %2</source>
        <translation>Der neuere Scan von „%1“ führt noch auf, was gelöscht wurde: %2</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>A newer scan of “%1” was saved meanwhile and is kept, without what was deleted: open it from Disks and Folders</source>
        <translation>Ein neuerer Scan von „%1“ wurde inzwischen gespeichert und bleibt, ohne das Gelöschte: Öffnen Sie ihn unter „Datenträger und Ordner“</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A newer scan of “%1” was saved meanwhile and is kept: open it from Disks and Folders</source>
        <translation>Ein neuerer Scan von „%1“ wurde inzwischen gespeichert und bleibt: Öffnen Sie ihn unter „Datenträger und Ordner“</translation>
    </message>
</context>
<context>
    <name>ScanServerButton</name>
    <message>
        <location filename="../src/Views/disks/ServerControls.cpp" line="+32"/>
        <source>Scan a Server…</source>
        <translation>Server scannen …</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Other Server…</source>
        <translation>Anderer Server …</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Recent servers</source>
        <translation>Zuletzt verwendete Server</translation>
    </message>
</context>
<context>
    <name>ScanStore</name>
    <message>
        <location filename="../src/Model/store/ScanStore.cpp" line="+218"/>
        <source>it has no previous scan</source>
        <translation>es gibt keinen vorigen Scan davon</translation>
    </message>
</context>
<context>
    <name>ScanTool</name>
    <message>
        <location filename="../tools/orbisight-scan.cpp" line="+88"/>
        <source>waiting for “%1” to respond</source>
        <translation>warte auf Antwort von „%1“</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>cannot examine %1: %2</source>
        <translation>%1 lässt sich nicht prüfen: %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 is not a folder</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>cancelled</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>cannot scan %1: %2</source>
        <translation>%1 kann nicht gescannt werden: %2</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>not saved: a newer scan of %1 was saved meanwhile and is kept</source>
        <translation>nicht gespeichert: ein neuerer Scan von %1 wurde inzwischen gespeichert und bleibt erhalten</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>could not save the scan of %1: %2</source>
        <translation>der Scan von %1 ließ sich nicht speichern: %2</translation>
    </message>
    <message>
        <location line="+16"/>
        <location line="+3"/>
        <location line="+7"/>
        <location line="+3"/>
        <location line="+73"/>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location line="-81"/>
        <source>cannot read %1: not a regular file</source>
        <translation>%1 kann nicht gelesen werden: keine reguläre Datei</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is not a valid scan file: %2 is larger than any scan file</source>
        <translation>%1 ist keine gültige Scan-Datei: %2 ist größer als jede Scan-Datei</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>%1 is not a valid scan file</source>
        <translation>%1 ist keine gültige Scan-Datei</translation>
    </message>
    <message>
        <location line="+34"/>
        <location line="+4"/>
        <source>cannot export to %1: %2</source>
        <translation>nach %1 kann nicht exportiert werden: %2</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>cannot export %1 to %2: %3</source>
        <translation>%1 kann nicht nach %2 exportiert werden: %3</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>cannot read %1: it is a folder</source>
        <translation>%1 kann nicht gelesen werden: es ist ein Ordner</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1 is not a valid export: %2</source>
        <translation>%1 ist kein gültiger Export: %2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>standard input</source>
        <translation>Standardeingabe</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>could not save the import of %1: %2</source>
        <translation>der Import von %1 ließ sich nicht speichern: %2</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1 when run as administrator</source>
        <comment>%1 says what is refused</comment>
        <translation>%1 bei Ausführung als Administrator</translation>
    </message>
    <message>
        <location filename="../tools/ToolOptions.cpp" line="+16"/>
        <source>%1 (see --help)</source>
        <comment>a usage error</comment>
        <translation>%1 (siehe --help)</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>%1 must be a whole number from %2 to %3, not “%4”</source>
        <translation>%1 muss eine ganze Zahl von %2 bis %3 sein, nicht „%4“</translation>
    </message>
    <message>
        <location line="+23"/>
        <location line="+16"/>
        <source>unknown option “%1”</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <location line="-12"/>
        <source>%1 needs a FILE</source>
        <translation>%1 braucht einen Dateinamen (FILE)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 needs a PATTERN</source>
        <translation>%1 braucht ein Muster (PATTERN)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 needs a number</source>
        <translation>%1 braucht eine Zahl</translation>
    </message>
    <message>
        <location line="+71"/>
        <source>one PATH only, but “%1” follows “%2”</source>
        <translation>nur ein PATH, aber auf „%2“ folgt „%1“</translation>
    </message>
    <message>
        <location line="+66"/>
        <source>a server&apos;s folder is scanned, printed, saved or exported only: no --changes, --duplicates, --read or --import</source>
        <translation>der Ordner eines Servers wird nur gescannt, ausgegeben, gespeichert oder exportiert: kein --changes, --duplicates, --read oder --import</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>--export writes the export only: no --save, --json or --largest</source>
        <translation>--export schreibt nur den Export: kein --save, --json oder --largest</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>--changes compares saved scans: no --read, --import, --export or --save</source>
        <translation>--changes vergleicht gespeicherte Scans: kein --read, --import, --export oder --save</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>--duplicates reads the files of PATH: no --changes, --largest, --read, --import, --export or --save</source>
        <translation>--duplicates liest die Dateien von PATH: kein --changes, --largest, --read, --import, --export oder --save</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>no PATH to look for duplicates in</source>
        <translation>kein PATH, in dem nach Duplikaten gesucht werden soll</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>no PATH to compare</source>
        <translation>kein PATH zum Vergleichen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>give only one of --read, --import and --export</source>
        <translation>nur eines von --read, --import und --export angeben</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>--import takes no PATH, but “%1” was given</source>
        <translation>--import nimmt keinen PATH, aber „%1“ wurde angegeben</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>--largest lists the files of a fresh scan of PATH only</source>
        <translation>--largest listet nur die Dateien eines neuen Scans von PATH auf</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>--export writes the export only: no --save or --json</source>
        <translation>--export schreibt nur den Export: kein --save oder --json</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>no PATH to scan</source>
        <translation>kein PATH zum Scannen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>--read takes no PATH, but “%1” was given</source>
        <translation>--read nimmt keinen PATH, aber „%1“ wurde angegeben</translation>
    </message>
</context>
<context>
    <name>ScanWalk</name>
    <message>
        <location filename="../src/Model/session/ScanWalk.cpp" line="+95"/>
        <source>“%1” is not a folder</source>
        <translation>„%1“ ist kein Ordner</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>“%1” could not be scanned: %2</source>
        <translation>„%1“ konnte nicht gescannt werden: %2</translation>
    </message>
</context>
<context>
    <name>SegmentTip</name>
    <message>
        <location filename="../src/Views/chart/SegmentTip.cpp" line="+33"/>
        <source>smaller objects in “%1”</source>
        <translation>kleinere Objekte in „%1“</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1 of “%2”</source>
        <comment>a share of a folder: 12% of “Music”</comment>
        <translation>%1 von „%2“</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 since the previous scan</source>
        <translation>%1 seit dem vorigen Scan</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>no change</source>
        <translation>keine Änderung</translation>
    </message>
</context>
<context>
    <name>ServerScan</name>
    <message>
        <location filename="../src/Model/interchange/ServerScan.cpp" line="+14"/>
        <source>scanned on %1 with %2</source>
        <comment>a server, then the program that listed its files</comment>
        <translation>gescannt auf %1 mit %2</translation>
    </message>
</context>
<context>
    <name>ServerScanRow</name>
    <message>
        <location filename="../src/Views/disks/ServerControls.cpp" line="+21"/>
        <source>Keep Waiting</source>
        <translation>Weiter warten</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Server scan</source>
        <translation>Server-Scan</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 on %2</source>
        <translation>%1 auf %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>connecting to %1…</source>
        <translation>Verbindung zu %1 …</translation>
    </message>
    <message numerus="yes">
        <location line="+24"/>
        <source>%1 has sent nothing for %n second(s). Keep waiting, or stop the scan?</source>
        <translation>
            <numerusform>%1 hat seit %n Sekunde nichts gesendet. Weiter warten oder den Scan stoppen?</numerusform>
            <numerusform>%1 hat seit %n Sekunden nichts gesendet. Weiter warten oder den Scan stoppen?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ServerSheet</name>
    <message>
        <location filename="../src/Views/disks/ServerSheet.cpp" line="+17"/>
        <source>Scan a Server</source>
        <translation>Server scannen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Scan a folder on a server through ssh. Nothing needs to be installed there.</source>
        <translation>Einen Ordner auf einem Server über ssh scannen. Dort muss nichts installiert sein.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>user@host:port, or an alias of ~/.ssh/config</source>
        <translation>benutzer@host:port oder ein Alias aus ~/.ssh/config</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Server:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Folder:</source>
        <translation>Ordner:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Keep Waiting</source>
        <translation>Weiter warten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Scan</source>
        <translation>Scannen</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>Finished: the scan opens in the window.</source>
        <translation>Fertig: Der Scan öffnet sich im Fenster.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Connecting to %1…</source>
        <translation>Verbindung zu %1 …</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 · %2 received</source>
        <comment>a count of items and the bytes that came</comment>
        <translation>%1 · %2 empfangen</translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>The server has sent nothing for %n second(s).</source>
        <translation>
            <numerusform>Der Server hat seit %n Sekunde nichts gesendet.</numerusform>
            <numerusform>Der Server hat seit %n Sekunden nichts gesendet.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Could not scan: %1</source>
        <translation>Scannen nicht möglich: %1</translation>
    </message>
</context>
<context>
    <name>SharedText</name>
    <message>
        <location filename="../src/Model/tree/SharedText.cpp" line="+16"/>
        <source>%1, %2 shared</source>
        <comment>the size of the whole file, then the part other files share</comment>
        <translation>%1, davon %2 geteilt</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 saved by sharing</source>
        <translation>%1 durch Teilen gespart</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>sharing unknown for %1</source>
        <comment>%1 is a count of files</comment>
        <translation>Teilen unbekannt bei %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>up to %1 may count twice until a whole rescan</source>
        <translation>bis zu %1 werden bis zum nächsten ganzen Scan womöglich doppelt gezählt</translation>
    </message>
    <message numerus="yes">
        <location line="+8"/>
        <source>%Ln compressed file(s) shown uncompressed: their real size needs administrator rights</source>
        <translation>
            <numerusform>%Ln komprimierte Datei unkomprimiert gezeigt: Für ihre wirkliche Größe braucht es Administratorrechte</numerusform>
            <numerusform>%Ln komprimierte Dateien unkomprimiert gezeigt: Für ihre wirkliche Größe braucht es Administratorrechte</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SidebarContent</name>
    <message>
        <location filename="../src/Model/session/SidebarContent.cpp" line="+22"/>
        <source>smaller objects…</source>
        <translation>kleinere Objekte …</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>hidden space…</source>
        <translation>verborgener Platz …</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Used on this disk but not reachable by the scan</source>
        <translation>Auf diesem Datenträger belegt, aber für den Scan nicht erreichbar</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Includes space the file system keeps for itself (snapshots, other subvolumes, deleted files still held open) and folders the app isn’t allowed to read.</source>
        <translation>Umfasst Platz, den das Dateisystem für sich behält (Schnappschüsse, andere Subvolumes, gelöschte, aber noch geöffnete Dateien), und Ordner, die die App nicht lesen darf.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Press Space to preview · drag to the circle below to collect</source>
        <translation>Leertaste zeigt eine Vorschau · zum Sammeln auf den Kreis unten ziehen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>This folder couldn’t be read (permission denied).</source>
        <translation>Dieser Ordner konnte nicht gelesen werden (Zugriff verweigert).</translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%Ln folder(s) couldn’t be read. Give Orbisight Full Disk Access in System Settings › Privacy &amp; Security, then rescan.</source>
        <translation>
            <numerusform>%Ln Ordner konnte nicht gelesen werden. Geben Sie Orbisight unter Systemeinstellungen › Datenschutz &amp; Sicherheit den Festplattenvollzugriff und scannen Sie dann neu.</numerusform>
            <numerusform>%Ln Ordner konnten nicht gelesen werden. Geben Sie Orbisight unter Systemeinstellungen › Datenschutz &amp; Sicherheit den Festplattenvollzugriff und scannen Sie dann neu.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Hard link: its space is counted at “%1”</source>
        <translation>Harter Link: Sein Platz wird bei „%1“ gezählt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Hard link: its space is counted at another of its names</source>
        <translation>Harter Link: Sein Platz wird bei einem anderen seiner Namen gezählt</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Too small to draw, inside “%1”</source>
        <translation>Zu klein zum Zeichnen, in „%1“</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Small items the scan kept as one total, inside “%1”</source>
        <translation>Kleine Objekte, die der Scan als eine Summe behielt, in „%1“</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Too small to draw or kept as one total, inside “%1”</source>
        <translation>Zu klein zum Zeichnen oder als eine Summe behalten, in „%1“</translation>
    </message>
    <message numerus="yes">
        <location line="+22"/>
        <source>and %Ln more</source>
        <translation>
            <numerusform>und %Ln weiteres</numerusform>
            <numerusform>und %Ln weitere</numerusform>
        </translation>
    </message>
    <message>
        <location line="+22"/>
        <source>%1 (gone)</source>
        <translation>%1 (weg)</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+8"/>
        <source>Gone since the previous scan</source>
        <translation>Seit dem vorigen Scan verschwunden</translation>
    </message>
    <message numerus="yes">
        <location line="-2"/>
        <source>%Ln more gone</source>
        <translation>
            <numerusform>%Ln weiteres verschwunden</numerusform>
            <numerusform>%Ln weitere verschwunden</numerusform>
        </translation>
    </message>
    <message>
        <location line="+67"/>
        <source>imported from %1</source>
        <translation>importiert aus %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>apparent sizes</source>
        <translation>scheinbare Größen</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Up to %1 may be counted twice: files in a folder rescanned on its own share it with files outside it. Rescan the whole scan for exact sizes.</source>
        <translation>Bis zu %1 werden womöglich doppelt gezählt: Dateien in einem einzeln neu gescannten Ordner teilen sie mit Dateien außerhalb. Scannen Sie den ganzen Scan neu, um genaue Größen zu erhalten.</translation>
    </message>
    <message>
        <location line="+90"/>
        <source>On %1: Copy Path gives its address for scp</source>
        <translation>Auf %1: „Pfad kopieren“ gibt seine Adresse für scp</translation>
    </message>
    <message numerus="yes">
        <location line="+33"/>
        <source>%Ln folder(s) couldn’t be read</source>
        <translation>
            <numerusform>%Ln Ordner konnte nicht gelesen werden</numerusform>
            <numerusform>%Ln Ordner konnten nicht gelesen werden</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SidebarView</name>
    <message>
        <location filename="../src/Views/sidebar/SidebarView.cpp" line="+212"/>
        <source>Sidebar</source>
        <translation>Seitenleiste</translation>
    </message>
    <message>
        <location line="+69"/>
        <source>Rescanning “%1” · %2 · Esc stops</source>
        <comment>a folder, a count of items</comment>
        <translation>„%1“ wird neu gescannt · %2 · Esc stoppt</translation>
    </message>
</context>
<context>
    <name>SmallItemsPanel</name>
    <message>
        <location filename="../src/Views/sidebar/SmallItemsPanel.cpp" line="+20"/>
        <source>Smaller objects</source>
        <translation>Kleinere Objekte</translation>
    </message>
    <message>
        <location line="+76"/>
        <source>Smaller objects in “%1”</source>
        <translation>Kleinere Objekte in „%1“</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 · reading the disk…</source>
        <translation>%1 · Datenträger wird gelesen …</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 · %2 changed since the scan</source>
        <translation>%1 · %2 seit dem Scan geändert</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 · the disk is not here: %2 not listed</source>
        <translation>%1 · der Datenträger ist nicht da: %2 nicht aufgeführt</translation>
    </message>
</context>
<context>
    <name>StoreIndex</name>
    <message>
        <location filename="../src/Model/store/StoreIndex.cpp" line="+277"/>
        <source>index.json is not a regular file</source>
        <translation>index.json ist keine reguläre Datei</translation>
    </message>
</context>
<context>
    <name>StoreReading</name>
    <message>
        <location filename="../src/Model/store/StoreReading.cpp" line="+71"/>
        <source>its file name leaves the store folder</source>
        <translation>sein Dateiname führt aus dem Ordner der gespeicherten Scans hinaus</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>its file is missing</source>
        <translation>seine Datei fehlt</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>its file is not a regular file</source>
        <translation>seine Datei ist keine reguläre Datei</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>its file is empty</source>
        <translation>seine Datei ist leer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>its file is larger than any scan file</source>
        <translation>seine Datei ist größer als jede Scan-Datei</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>its file is damaged</source>
        <translation>seine Datei ist beschädigt</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>its file could not be read whole</source>
        <translation>seine Datei konnte nicht vollständig gelesen werden</translation>
    </message>
</context>
<context>
    <name>StoreWrites</name>
    <message>
        <location filename="../src/Model/store/StoreWrites.cpp" line="+93"/>
        <source>its path “%1” is not a clean absolute path</source>
        <translation>sein Pfad „%1“ ist kein bereinigter absoluter Pfad</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>its date is in the future or before 1990</source>
        <translation>sein Datum liegt in der Zukunft oder vor 1990</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>its saved scan could not be read: %1</source>
        <translation>sein gespeicherter Scan konnte nicht gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>StreamChild</name>
    <message>
        <location filename="../src/Model/interchange/StreamChild.cpp" line="+54"/>
        <source>no program to run</source>
        <translation>kein Programm zum Ausführen</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>cannot run %1: %2</source>
        <translation>%1 kann nicht ausgeführt werden: %2</translation>
    </message>
</context>
<context>
    <name>StreamScan</name>
    <message>
        <location filename="../src/Model/interchange/StreamScan.cpp" line="+18"/>
        <source>the server&apos;s host key has changed (ssh says: “%1”); ssh refused to connect</source>
        <translation>der Host-Schlüssel des Servers hat sich geändert (ssh sagt: „%1“); ssh hat die Verbindung verweigert</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>%1 (the server said: “%2”)</source>
        <translation>%1 (der Server sagte: „%2“)</translation>
    </message>
</context>
<context>
    <name>StreamingRow</name>
    <message>
        <location filename="../src/Views/disks/DiskPanels.cpp" line="+182"/>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
</context>
<context>
    <name>SunburstView</name>
    <message>
        <location filename="../src/Views/chart/SunburstView.cpp" line="+30"/>
        <source>Ring chart</source>
        <translation>Ringdiagramm</translation>
    </message>
    <message>
        <location line="+192"/>
        <source>Zoom Out</source>
        <translation>Herauszoomen</translation>
    </message>
</context>
<context>
    <name>TrashFiles</name>
    <message>
        <location filename="../src/Platform/TrashFiles.cpp" line="+38"/>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>“%1” could not be moved to the Trash: %2</source>
        <translation>„%1“ konnte nicht in den Papierkorb verschoben werden: %2</translation>
    </message>
</context>
<context>
    <name>TypesPanel</name>
    <message>
        <location filename="../src/Views/sidebar/TypesPanel.cpp" line="+27"/>
        <location line="+4"/>
        <location line="+59"/>
        <source>By Type</source>
        <translation>Nach Typ</translation>
    </message>
    <message>
        <location line="-52"/>
        <source>Collect All</source>
        <translation>Alle sammeln</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Largest files of the chosen type</source>
        <translation>Größte Dateien des gewählten Typs</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>By Type in %1</source>
        <translation>Nach Typ in %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Largest %1 files</source>
        <translation>Größte Dateien: %1</translation>
    </message>
</context>
<context>
    <name>Unreadable</name>
    <message>
        <location filename="../src/Model/walk/Unreadable.cpp" line="+31"/>
        <source>permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>input/output error</source>
        <translation>Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>vanished during the scan</source>
        <translation>während des Scans verschwunden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>too many open files</source>
        <translation>zu viele offene Dateien</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>could not be read</source>
        <translation>konnte nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>UnreadableFolderRow</name>
    <message>
        <location filename="../src/Views/sidebar/UnreadableSection.cpp" line="+45"/>
        <source>Reveal in File Manager</source>
        <translation>In Dateiverwaltung zeigen</translation>
    </message>
</context>
<context>
    <name>UnreadableSection</name>
    <message>
        <location line="+53"/>
        <source>Scan again as administrator</source>
        <translation>Erneut als Administrator scannen</translation>
    </message>
    <message numerus="yes">
        <location line="+39"/>
        <source>and %Ln more</source>
        <translation>
            <numerusform>und %Ln weiterer</numerusform>
            <numerusform>und %Ln weitere</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Volumes</name>
    <message>
        <location filename="../src/Model/walk/Volumes.cpp" line="+176"/>
        <source>network volume</source>
        <translation>Netzlaufwerk</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>startup disk</source>
        <translation>Startlaufwerk</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>internal disk</source>
        <translation>internes Laufwerk</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>removable disk</source>
        <translation>Wechseldatenträger</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>external disk</source>
        <translation>externes Laufwerk</translation>
    </message>
    <message>
        <location line="+256"/>
        <source>Computer</source>
        <translation>Computer</translation>
    </message>
</context>
</TS>
