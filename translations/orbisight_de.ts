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
        <location filename="../src/Views/disks/DiskPanels.cpp" line="+87"/>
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
    <message numerus="yes">
        <location filename="../src/Model/deletion/Collector.cpp" line="+578"/>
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
        <location filename="../src/Views/disks/DisksView.cpp" line="+138"/>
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
        <location line="+21"/>
        <source>or drop a folder here</source>
        <translation>oder einen Ordner hier ablegen</translation>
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
    <name>FileTypes</name>
    <message>
        <location filename="../src/Model/tree/FileTypes.cpp" line="+94"/>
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
        <source>Folded items are collected with their folder</source>
        <translation>Gefaltete Objekte werden mit ihrem Ordner gesammelt</translation>
    </message>
</context>
<context>
    <name>FoldedRows</name>
    <message>
        <location line="-60"/>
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
    <name>FreeSpaceRows</name>
    <message>
        <location filename="../src/Views/sidebar/SidebarView.cpp" line="+160"/>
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
        <location line="+46"/>
        <source>needs a second scan of this folder</source>
        <translation>braucht einen zweiten Scan dieses Ordners</translation>
    </message>
</context>
<context>
    <name>MakerCredit</name>
    <message>
        <location filename="../src/Views/disks/DisksView.cpp" line="-150"/>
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
        <location filename="../tools/PrivilegedRun.cpp" line="+47"/>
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
        <location filename="../src/Model/interchange/PrivilegedRunner.cpp" line="+31"/>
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
    <name>RemoteScanRun</name>
    <message>
        <location filename="../tools/RemoteScanRun.cpp" line="+57"/>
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
        <location line="+50"/>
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
    <name>RevealButton</name>
    <message>
        <location filename="../src/Views/sidebar/UnreadableSection.cpp" line="+48"/>
        <source>Reveal in File Manager</source>
        <translation>In Dateiverwaltung zeigen</translation>
    </message>
</context>
<context>
    <name>ScanChanges</name>
    <message>
        <location filename="../src/Views/sidebar/SidebarView.cpp" line="-40"/>
        <source>no change</source>
        <translation>keine Änderung</translation>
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
        <location line="+6"/>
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
    <name>ScanTool</name>
    <message>
        <location filename="../tools/orbisight-scan.cpp" line="+83"/>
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
        <location line="+16"/>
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
        <location line="+71"/>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location line="-79"/>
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
        <location line="+9"/>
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
    <name>ServerScanRow</name>
    <message>
        <location filename="../src/Views/disks/ServerControls.cpp" line="+28"/>
        <source>Keep Waiting</source>
        <translation>Weiter warten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <location line="+8"/>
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
        <location line="+47"/>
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
    <name>SidebarView</name>
    <message>
        <location filename="../src/Views/sidebar/SidebarView.cpp" line="+211"/>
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
        <location line="+37"/>
        <source>and %Ln more</source>
        <translation>
            <numerusform>und %Ln weiterer</numerusform>
            <numerusform>und %Ln weitere</numerusform>
        </translation>
    </message>
</context>
</TS>
