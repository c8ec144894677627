<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AacFrameDecoder</name>
    <message>
        <source>The AAC audio cannot be decoded: %1</source>
        <translation>Das AAC-Audio kann nicht dekodiert werden: %1</translation>
    </message>
    <message>
        <source>no AAC decoder</source>
        <translation>kein AAC-Decoder</translation>
    </message>
</context>
<context>
    <name>AudioSink</name>
    <message>
        <source>The sound output could not be opened.</source>
        <translation>Die Tonausgabe konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The sound output failed.</source>
        <translation>Die Tonausgabe ist ausgefallen.</translation>
    </message>
</context>
<context>
    <name>ByteUnits</name>
    <message>
        <source>bytes</source>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>TB</translation>
    </message>
    <message>
        <source>bits</source>
        <translation>Bit</translation>
    </message>
    <message>
        <source>Kbps</source>
        <translation>Kbit/s</translation>
    </message>
    <message>
        <source>Mbps</source>
        <translation>Mbit/s</translation>
    </message>
    <message>
        <source>Gbps</source>
        <translation>Gbit/s</translation>
    </message>
    <message>
        <source>Tbps</source>
        <translation>Tbit/s</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>--folder needs the folder to save into.</source>
        <translation>--folder braucht den Ordner, in den gespeichert wird.</translation>
    </message>
    <message>
        <source>%1 needs a value.</source>
        <translation>%1 braucht einen Wert.</translation>
    </message>
    <message>
        <source>Unknown option %1.</source>
        <translation>Unbekannte Option %1.</translation>
    </message>
    <message>
        <source>%1 is not the web address of a track, a playlist or a profile.</source>
        <translation>%1 ist nicht die Webadresse eines Titels, einer Playlist oder eines Profils.</translation>
    </message>
    <message>
        <source>--no-window needs --download and the addresses to fetch, --follow or --check-followed.</source>
        <translation>--no-window braucht --download und die zu ladenden Adressen, --follow oder --check-followed.</translation>
    </message>
    <message>
        <source>--download needs the address of what to download.</source>
        <translation>--download braucht die Adresse dessen, was heruntergeladen werden soll.</translation>
    </message>
    <message>
        <source>--follow needs the address of what to follow.</source>
        <translation>--follow braucht die Adresse dessen, dem gefolgt werden soll.</translation>
    </message>
    <message>
        <source>--follow fetches the tracks by itself: it goes without --download.</source>
        <translation>--follow lädt die Titel von selbst: Es wird ohne --download angegeben.</translation>
    </message>
    <message>
        <source>--check-followed checks what is followed: it takes no address without --follow.</source>
        <translation>--check-followed prüft das Gefolgte: Ohne --follow nimmt es keine Adresse.</translation>
    </message>
    <message>
        <source>--folder goes with --no-window.</source>
        <translation>--folder gehört zu --no-window.</translation>
    </message>
    <message>
        <source>Usage: wavecrate [--download | --follow] [ADDRESS...]
       wavecrate --check-followed
       wavecrate --no-window --download ADDRESS... [--folder FOLDER]
       wavecrate --no-window [--follow ADDRESS...] [--check-followed]
                 [--folder FOLDER]
</source>
        <translation>Aufruf: wavecrate [--download | --follow] [ADRESSE...]
        wavecrate --check-followed
        wavecrate --no-window --download ADRESSE... [--folder ORDNER]
        wavecrate --no-window [--follow ADRESSE...] [--check-followed]
                  [--folder ORDNER]
</translation>
    </message>
    <message>
        <source>       wavecrate --help | --version

Finds tracks in the SoundCloud catalogue and saves them as MP3 or AAC files.
Without arguments it opens its window: searches, downloads and settings are
made there. Each ADDRESS, the web address of a track, a playlist or an album,
a profile or its likes, is listed in the window as if pasted into its search
box. A Wavecrate already running for the same download list is handed them.

Options:
      --download       Add every listed track to the download list too.
      --follow         Follow each ADDRESS, a playlist, a profile or its
                       likes: its tracks are fetched, and from then on its
                       new tracks, at start and every few hours.
      --check-followed Check everything followed for new tracks now.
      --no-window      Open no window and need no display: with --download,
                       --follow or --check-followed, fetch the tracks,
                       print the progress, end when done.
      --folder FOLDER  With --no-window, save into FOLDER for this run.
  -h, --help           Show this help and end.
  -v, --version        Show the version and end.

Exit status: 0 when every listed track is in the folder or was downloaded
before (or the addresses were handed over), 1 when a track could not be
fetched, 2 when the command line is wrong, 130 when interrupted.
</source>
        <translation>        wavecrate --help | --version

Sucht Titel im Katalog von SoundCloud und speichert sie als MP3- oder AAC-Dateien.
Ohne Argumente öffnet Wavecrate sein Fenster: Suchen, Downloads und
Einstellungen geschehen dort. Jede ADRESSE, die Webadresse eines Titels,
einer Playlist oder eines Albums, eines Profils oder seiner Likes, wird im
Fenster aufgelistet, als wäre sie in sein Suchfeld eingefügt. Ein Wavecrate,
das schon für dieselbe Download-Liste läuft, bekommt sie übergeben.

Optionen:
      --download       Jeden aufgelisteten Titel auch in die Download-Liste
                       aufnehmen.
      --follow         Jeder ADRESSE folgen, einer Playlist, einem Profil oder
                       seinen Likes: Die Titel werden geladen und von da an
                       auch die neuen, beim Start und alle paar Stunden.
      --check-followed Alles Gefolgte jetzt auf neue Titel prüfen.
      --no-window      Kein Fenster öffnen und keine Anzeige brauchen: mit
                       --download, --follow oder --check-followed die Titel
                       laden, den Fortschritt ausgeben, danach enden.
      --folder ORDNER  Mit --no-window für diesen Lauf in ORDNER speichern.
  -h, --help           Diese Hilfe zeigen und enden.
  -v, --version        Die Version zeigen und enden.

Exit-Status: 0, wenn jeder aufgelistete Titel im Ordner ist oder schon früher
heruntergeladen wurde (oder die Adressen übergeben wurden), 1, wenn ein Titel
nicht geladen werden konnte, 2, wenn die Befehlszeile falsch ist, 130 bei
Abbruch.
</translation>
    </message>
</context>
<context>
    <name>CommandTable</name>
    <message>
        <source>&amp;Settings</source>
        <translation>Ein&amp;stellungen</translation>
    </message>
    <message>
        <source>&amp;Add to Downloads</source>
        <translation>Herunter&amp;laden</translation>
    </message>
    <message>
        <source>Download A&amp;gain</source>
        <translation>&amp;Erneut herunterladen</translation>
    </message>
    <message>
        <source>&amp;Find Tracks</source>
        <translation>Titel &amp;suchen</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>Alle a&amp;uswählen</translation>
    </message>
    <message>
        <source>Select &amp;None</source>
        <translation>Auswahl auf&amp;heben</translation>
    </message>
    <message>
        <source>Select F&amp;older</source>
        <translation>&amp;Ordner wählen</translation>
    </message>
    <message>
        <source>&amp;Pause</source>
        <translation>&amp;Pausieren</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;bbrechen</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Starten</translation>
    </message>
    <message>
        <source>Res&amp;tart</source>
        <translation>&amp;Neu starten</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>&amp;Open File</source>
        <translation>Datei ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Show &amp;in Folder</source>
        <translation>Im &amp;Ordner anzeigen</translation>
    </message>
    <message>
        <source>Start &amp;All</source>
        <translation>&amp;Alle starten</translation>
    </message>
    <message>
        <source>Retry &amp;Failed</source>
        <translation>Fehlgeschlagene &amp;wiederholen</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>&amp;About Wavecrate</source>
        <translation>&amp;Über Wavecrate</translation>
    </message>
    <message>
        <source>&amp;Website</source>
        <translation>&amp;Website</translation>
    </message>
    <message>
        <source>&amp;Restore..</source>
        <translation>&amp;Wiederherstellen..</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>&amp;Liste leeren</translation>
    </message>
    <message>
        <source>Clear Fi&amp;nished</source>
        <translation>Fer&amp;tige entfernen</translation>
    </message>
    <message>
        <source>&amp;Facebook</source>
        <translation>&amp;Facebook</translation>
    </message>
    <message>
        <source>Cancel &amp;all downloads</source>
        <translation>Alle Downloads a&amp;bbrechen</translation>
    </message>
    <message>
        <source>E&amp;xit Wavecrate..</source>
        <translation>Wavecrate be&amp;enden..</translation>
    </message>
    <message>
        <source>Open Download Fold&amp;er</source>
        <translation>&amp;Download-Ordner öffnen</translation>
    </message>
    <message>
        <source>&amp;Listen</source>
        <translation>&amp;Anhören</translation>
    </message>
    <message>
        <source>Follo&amp;w</source>
        <translation>Fol&amp;gen</translation>
    </message>
    <message>
        <source>Follo&amp;wing…</source>
        <translation>Ge&amp;folgtes…</translation>
    </message>
</context>
<context>
    <name>DownloadController</name>
    <message>
        <source>A download failed. %1</source>
        <translation>Ein Download ist fehlgeschlagen. %1</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>This filename is already used, please choose another filename.</source>
        <translation>Dieser Dateiname ist bereits vergeben. Bitte wählen Sie einen anderen.</translation>
    </message>
    <message>
        <source>The file could not be renamed: %1</source>
        <translation>Die Datei konnte nicht umbenannt werden: %1</translation>
    </message>
    <message>
        <source>File not found!</source>
        <translation>Datei nicht gefunden!</translation>
    </message>
    <message>
        <source>%1 has been downloaded.</source>
        <translation>%1 wurde heruntergeladen.</translation>
    </message>
    <message>
        <source>Downloads done: %1 of %2</source>
        <translation>Downloads fertig: %1 von %2</translation>
    </message>
    <message>
        <source>Left to fetch: %1</source>
        <translation>Noch zu laden: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) left out: downloaded before. &quot;Download Again&quot; adds them.</source>
        <translation>
            <numerusform>%n Titel ausgelassen: schon heruntergeladen. „Erneut herunterladen“ fügt ihn hinzu.</numerusform>
            <numerusform>%n Titel ausgelassen: schon heruntergeladen. „Erneut herunterladen“ fügt sie hinzu.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear %n row(s), %1?</source>
        <translation>
            <numerusform>%n Zeile entfernen, %1?</numerusform>
            <numerusform>%n Zeilen entfernen, %1?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them not finished</source>
        <translation>
            <numerusform>davon %n nicht fertig</numerusform>
            <numerusform>davon %n nicht fertig</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear %n unfinished row(s)?</source>
        <translation>
            <numerusform>%n nicht fertige Zeile entfernen?</numerusform>
            <numerusform>%n nicht fertige Zeilen entfernen?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n fehlgeschlagen</numerusform>
            <numerusform>%n fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 could not be downloaded: %2</source>
        <translation>%1 konnte nicht heruntergeladen werden: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n download(s) failed</source>
        <translation>
            <numerusform>%n Download ist fehlgeschlagen</numerusform>
            <numerusform>%n Downloads sind fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) downloaded</source>
        <translation>
            <numerusform>%n Titel heruntergeladen</numerusform>
            <numerusform>%n Titel heruntergeladen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n fehlgeschlagen</numerusform>
            <numerusform>, %n fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message>
        <source>Downloads paused: %1</source>
        <translation>Downloads pausiert: %1</translation>
    </message>
</context>
<context>
    <name>DownloadFiles</name>
    <message>
        <source>no file descriptor is left</source>
        <translation>kein Dateideskriptor mehr frei</translation>
    </message>
    <message>
        <source>a file of that name exists</source>
        <translation>eine Datei dieses Namens existiert bereits</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>das Laufwerk ist voll</translation>
    </message>
</context>
<context>
    <name>DownloadKeeper</name>
    <message>
        <source>This download was refused when the list was read back: %1.</source>
        <translation>Dieser Download wurde beim Wiedereinlesen der Liste abgelehnt: %1.</translation>
    </message>
</context>
<context>
    <name>DownloadListModel</name>
    <message>
        <source>Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Pausiert</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Lädt herunter</translation>
    </message>
    <message>
        <source>Finished!</source>
        <translation>Fertig!</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>Filename:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Fortschritt:</translation>
    </message>
</context>
<context>
    <name>DownloadQueue</name>
    <message>
        <source>No download folder is set.</source>
        <translation>Es ist kein Download-Ordner festgelegt.</translation>
    </message>
    <message>
        <source>The download folder %1 does not exist.</source>
        <translation>Der Download-Ordner %1 existiert nicht.</translation>
    </message>
    <message>
        <source>The download folder %1 cannot be written to.</source>
        <translation>In den Download-Ordner %1 kann nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>DownloadStore</name>
    <message>
        <source>The download list was saved by a newer version of Wavecrate, so it starts empty. The file was kept as %1.</source>
        <translation>Die Download-Liste wurde von einer neueren Version von Wavecrate gespeichert, daher beginnt sie leer. Die Datei wurde als %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>The download list could not be read, so it starts empty. The damaged file was kept as %1.</source>
        <translation>Die Download-Liste konnte nicht gelesen werden, daher beginnt sie leer. Die beschädigte Datei wurde als %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>The download list will not be kept after Wavecrate closes: %1 cannot be written.</source>
        <translation>Die Download-Liste wird nach dem Beenden von Wavecrate nicht aufbewahrt: %1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The download list cannot be saved: the disk is full. Wavecrate keeps the changes and saves them once it can.</source>
        <translation>Die Download-Liste kann nicht gespeichert werden: Das Laufwerk ist voll. Wavecrate behält die Änderungen und speichert sie, sobald es geht.</translation>
    </message>
    <message>
        <source>The download list cannot be saved (%1). Wavecrate keeps the changes and saves them once it can.</source>
        <translation>Die Download-Liste kann nicht gespeichert werden (%1). Wavecrate behält die Änderungen und speichert sie, sobald es geht.</translation>
    </message>
</context>
<context>
    <name>FileFinisher</name>
    <message>
        <source>%1 is no JPEG or PNG picture.</source>
        <translation>%1 ist kein JPEG- oder PNG-Bild.</translation>
    </message>
    <message>
        <source>The file has no cover: %1</source>
        <translation>Die Datei hat kein Cover: %1</translation>
    </message>
    <message>
        <source>The tags of %1 could not be written: %2</source>
        <translation>Die Tags von %1 konnten nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The file %1 could not be named %2: %3. It is kept whole; start the row again to name it.</source>
        <translation>Die Datei %1 konnte nicht in %2 umbenannt werden: %3. Sie bleibt vollständig erhalten; starten Sie die Zeile erneut, um sie umzubenennen.</translation>
    </message>
    <message>
        <source>The file %1 could not be named %2: %3. It is gone with its folder; start the row again to fetch it.</source>
        <translation>Die Datei %1 konnte nicht in %2 umbenannt werden: %3. Sie ist mit ihrem Ordner verschwunden; starten Sie die Zeile erneut, um sie neu zu laden.</translation>
    </message>
    <message>
        <source>The AAC stream could not be written as an .m4a file: %1</source>
        <translation>Der AAC-Stream konnte nicht als .m4a-Datei geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The AAC stream could not be converted into an MP3: %1</source>
        <translation>Der AAC-Stream konnte nicht in MP3 umgewandelt werden: %1</translation>
    </message>
</context>
<context>
    <name>FollowCheck</name>
    <message>
        <source>Only the address of a playlist, of a profile or of a profile&apos;s likes can be followed.</source>
        <translation>Folgen lässt sich nur der Adresse einer Playlist, eines Profils oder der Likes eines Profils.</translation>
    </message>
    <message>
        <source>A short link cannot be followed: open it, and follow what it lists.</source>
        <translation>Einem Kurzlink kann nicht gefolgt werden: Öffnen Sie ihn und folgen Sie dem, was er auflistet.</translation>
    </message>
    <message>
        <source>Of a profile&apos;s pages, only its tracks and its likes can be followed.</source>
        <translation>Von den Seiten eines Profils lässt sich nur seinen Titeln und seinen Likes folgen.</translation>
    </message>
    <message>
        <source>The address names a track: follow its playlist or its artist instead.</source>
        <translation>Die Adresse nennt einen Titel: Folgen Sie stattdessen seiner Playlist oder seinem Künstler.</translation>
    </message>
    <message>
        <source>The address names neither a playlist nor a profile.</source>
        <translation>Die Adresse nennt weder eine Playlist noch ein Profil.</translation>
    </message>
</context>
<context>
    <name>FollowController</name>
    <message>
        <source>Checking %1 for new tracks…</source>
        <translation>%1 wird auf neue Titel geprüft…</translation>
    </message>
    <message>
        <source>%1 cannot be followed: %2</source>
        <translation>%1 kann nicht gefolgt werden: %2</translation>
    </message>
    <message>
        <source>No longer followed. Its files stay where they are.</source>
        <translation>Nicht mehr gefolgt. Die Dateien bleiben, wo sie sind.</translation>
    </message>
    <message>
        <source>The check of %1 failed: %2 It is tried again at the next check.</source>
        <translation>Die Prüfung von %1 ist fehlgeschlagen: %2 Sie wird bei der nächsten Prüfung wiederholt.</translation>
    </message>
    <message>
        <source>No new tracks in what you follow.</source>
        <translation>Nichts, dem Sie folgen, hat neue Titel.</translation>
    </message>
</context>
<context>
    <name>FollowListModel</name>
    <message>
        <source>%1&apos;s likes</source>
        <translation>Likes von %1</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Playlist</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Likes</source>
        <translation>Likes</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Wird geprüft…</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Checked</source>
        <translation>Geprüft</translation>
    </message>
    <message>
        <source>New tracks</source>
        <translation>Neue Titel</translation>
    </message>
</context>
<context>
    <name>Following</name>
    <message numerus="yes">
        <source>%n from %1</source>
        <translation>
            <numerusform>%n von %1</numerusform>
            <numerusform>%n von %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n new track(s): %1</source>
        <translation>
            <numerusform>%n neuer Titel: %1</numerusform>
            <numerusform>%n neue Titel: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FormatDurationString</name>
    <message numerus="yes">
        <source>%nyears</source>
        <translation>
            <numerusform>%n Jahr</numerusform>
            <numerusform>%n Jahre</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%nmonths</source>
        <translation>
            <numerusform>%n Monat</numerusform>
            <numerusform>%n Monate</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%ndays</source>
        <translation>
            <numerusform>%n Tag</numerusform>
            <numerusform>%n Tage</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%nh</source>
        <translation>
            <numerusform>%n Std.</numerusform>
            <numerusform>%n Std.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%nm</source>
        <translation>
            <numerusform>%n Min.</numerusform>
            <numerusform>%n Min.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%ns</source>
        <translation>
            <numerusform>%n s</numerusform>
            <numerusform>%n s</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HlsPlaylist</name>
    <message>
        <source>The stream is not an HLS playlist.</source>
        <translation>Der Stream ist keine HLS-Playlist.</translation>
    </message>
    <message>
        <source>The HLS stream is cut into byte ranges, which this program cannot fetch.</source>
        <translation>Der HLS-Stream ist in Bytebereiche aufgeteilt, die dieses Programm nicht abrufen kann.</translation>
    </message>
    <message>
        <source>The HLS stream is encrypted.</source>
        <translation>Der HLS-Stream ist verschlüsselt.</translation>
    </message>
    <message>
        <source>The HLS playlist names a segment that is no web address.</source>
        <translation>Die HLS-Playlist nennt ein Segment, das keine Webadresse ist.</translation>
    </message>
    <message>
        <source>The HLS playlist names no segments.</source>
        <translation>Die HLS-Playlist nennt keine Segmente.</translation>
    </message>
    <message>
        <source>The HLS stream changes its initialisation, which this program cannot follow.</source>
        <translation>Der HLS-Stream wechselt seine Initialisierung, was dieses Programm nicht verarbeiten kann.</translation>
    </message>
    <message>
        <source>The HLS stream is not a plain playlist of segments.</source>
        <translation>Der HLS-Stream ist keine einfache Playlist aus Segmenten.</translation>
    </message>
</context>
<context>
    <name>HttpChannel</name>
    <message>
        <source>The network library could not be started.</source>
        <translation>Die Netzwerkbibliothek konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>The network library could not open a connection handle.</source>
        <translation>Die Netzwerkbibliothek konnte kein Verbindungshandle öffnen.</translation>
    </message>
    <message>
        <source>The network library cannot add trusted certificates: it needs to be built on OpenSSL.</source>
        <translation>Die Netzwerkbibliothek kann keine vertrauenswürdigen Zertifikate hinzufügen: Sie muss mit OpenSSL gebaut sein.</translation>
    </message>
    <message>
        <source>The network library could not start the request: %1</source>
        <translation>Die Netzwerkbibliothek konnte die Anfrage nicht starten: %1</translation>
    </message>
    <message>
        <source>%1 answered with HTTP status %2%3.</source>
        <translation>%1 antwortete mit HTTP-Status %2%3.</translation>
    </message>
    <message>
        <source>The data received from %1 could not be written: %2</source>
        <translation>Die von %1 empfangenen Daten konnten nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 sent nothing for %2 seconds.</source>
        <translation>%1 hat %2 Sekunden lang nichts gesendet.</translation>
    </message>
    <message>
        <source>The transfer from %1 broke off after 0 bytes: it resumed at byte %2 instead of %3.</source>
        <translation>Die Übertragung von %1 brach nach 0 Bytes ab: Sie wurde bei Byte %2 statt %3 fortgesetzt.</translation>
    </message>
    <message>
        <source>No connection to %1 within %2 seconds.</source>
        <translation>Keine Verbindung zu %1 innerhalb von %2 Sekunden.</translation>
    </message>
    <message>
        <source>The address %1 cannot be requested: %2</source>
        <translation>Die Adresse %1 kann nicht abgerufen werden: %2</translation>
    </message>
    <message>
        <source>Could not connect to %1: %2</source>
        <translation>Keine Verbindung zu %1 möglich: %2</translation>
    </message>
    <message>
        <source>The secure connection to %1 failed: %2</source>
        <translation>Die sichere Verbindung zu %1 ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>The transfer from %1 broke off after %2 bytes: %3</source>
        <translation>Die Übertragung von %1 brach nach %2 Bytes ab: %3</translation>
    </message>
    <message>
        <source>%1 sent more than the %2 MB that this request may take: it was stopped.</source>
        <translation>%1 hat mehr als die %2 MB gesendet, die diese Anfrage annehmen darf; die Übertragung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>There was not enough memory for the reply from %1.</source>
        <translation>Für die Antwort von %1 war nicht genug Speicher frei.</translation>
    </message>
    <message>
        <source>The reply from %1 could not be taken in.</source>
        <translation>Die Antwort von %1 konnte nicht angenommen werden.</translation>
    </message>
    <message>
        <source>The client ID goes only to the service&apos;s own hosts over HTTPS, and %1 is not one of them: it was not asked.</source>
        <translation>Die Client-ID geht nur über HTTPS an die eigenen Hosts des Dienstes, und %1 gehört nicht dazu: Er wurde nicht angefragt.</translation>
    </message>
    <message>
        <source>%1 sent the body encoded as “%2”, which was not asked for: it was not taken.</source>
        <translation>%1 hat die Antwort als „%2“ kodiert gesendet, was nicht angefragt war: Sie wurde nicht angenommen.</translation>
    </message>
    <message>
        <source>%1 sent a compressed body that decodes to more than %2 times its size: it was stopped.</source>
        <translation>%1 hat eine komprimierte Antwort gesendet, die entpackt mehr als das %2-Fache ihrer Größe ergibt: Sie wurde abgebrochen.</translation>
    </message>
    <message>
        <source>%1 sent only %2 bytes in %3 seconds, fewer than %4 a second: the transfer stalled.</source>
        <translation>%1 hat in %3 Sekunden nur %2 Bytes gesendet, weniger als %4 pro Sekunde: Die Übertragung ist ins Stocken geraten.</translation>
    </message>
    <message>
        <source>The proxy refused the user name and password set for it (HTTP status 407): %1 could not be reached.</source>
        <translation>Der Proxy hat den für ihn eingetragenen Benutzernamen und das Passwort abgelehnt (HTTP-Status 407): %1 war nicht erreichbar.</translation>
    </message>
    <message>
        <source>The proxy asks for a user name and password (HTTP status 407): %1 could not be reached.</source>
        <translation>Der Proxy verlangt einen Benutzernamen und ein Passwort (HTTP-Status 407): %1 war nicht erreichbar.</translation>
    </message>
    <message>
        <source>The proxy refused the connection to %1 with HTTP status %2.</source>
        <translation>Der Proxy hat die Verbindung zu %1 mit HTTP-Status %2 abgelehnt.</translation>
    </message>
    <message>
        <source>%1 sent a header line that is too long to read.</source>
        <translation>%1 hat eine Kopfzeile gesendet, die zu lang zum Lesen ist.</translation>
    </message>
</context>
<context>
    <name>ListenController</name>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>Elapsed time</source>
        <translation>Verstrichene Zeit</translation>
    </message>
    <message>
        <source>Total time</source>
        <translation>Gesamtdauer</translation>
    </message>
    <message>
        <source>No sound output: listening is off.</source>
        <translation>Keine Tonausgabe: Das Anhören ist ausgeschaltet.</translation>
    </message>
    <message>
        <source>File not found!</source>
        <translation>Datei nicht gefunden!</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Anhören</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausieren</translation>
    </message>
    <message>
        <source>Go on listening</source>
        <translation>Weiter anhören</translation>
    </message>
    <message>
        <source>Go &amp;On Listening</source>
        <translation>Anhören &amp;fortsetzen</translation>
    </message>
    <message>
        <source>&amp;Pause Listening</source>
        <translation>Anhören &amp;pausieren</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tracks found</source>
        <translation>Gefundene Titel</translation>
    </message>
    <message>
        <source>Download Folder:</source>
        <translation>Download-Ordner:</translation>
    </message>
    <message>
        <source>Downloads in the list</source>
        <translation>Downloads in der Liste</translation>
    </message>
    <message>
        <source>Finished downloads</source>
        <translation>Fertige Downloads</translation>
    </message>
    <message>
        <source>&amp;Downloader</source>
        <translation>&amp;Programm</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>Search &amp;results limit</source>
        <translation>&amp;Ergebnisse pro Suche</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Show &amp;Image</source>
        <translation>&amp;Bild anzeigen</translation>
    </message>
    <message>
        <source>&amp;Minimize to Tray</source>
        <translation>In den &amp;Infobereich minimieren</translation>
    </message>
    <message>
        <source>&amp;Notify on finished download</source>
        <translation>Bei abgeschlossenem Download be&amp;nachrichtigen</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Words to search for, or the address of a track, a playlist or a profile</source>
        <translation>Suchbegriffe oder die Adresse eines Titels, einer Playlist oder eines Profils</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>Suchergebnisse</translation>
    </message>
    <message>
        <source>The tracks the last search found</source>
        <translation>Die Titel, die die letzte Suche gefunden hat</translation>
    </message>
    <message>
        <source>Artwork</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>The artwork of the selected track</source>
        <translation>Das Cover des ausgewählten Titels</translation>
    </message>
    <message>
        <source>Download folder</source>
        <translation>Download-Ordner</translation>
    </message>
    <message>
        <source>The folder the tracks are saved in</source>
        <translation>Der Ordner, in dem die Titel gespeichert werden</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>The tracks being saved, with their status and progress</source>
        <translation>Die Titel, die gespeichert werden, mit Status und Fortschritt</translation>
    </message>
    <message>
        <source>Filter results</source>
        <translation>Ergebnisse filtern</translation>
    </message>
    <message>
        <source>Shows only the results whose artist or title holds these words</source>
        <translation>Zeigt nur die Ergebnisse, deren Künstler oder Titel diese Wörter enthält</translation>
    </message>
    <message>
        <source>Filter by artist or title</source>
        <translation>Nach Künstler oder Titel filtern</translation>
    </message>
    <message>
        <source>&amp;Volume</source>
        <translation>Lau&amp;tstärke</translation>
    </message>
    <message>
        <source>&amp;No limit</source>
        <translation>&amp;Unbegrenzt</translation>
    </message>
    <message>
        <source>&amp;500 Results</source>
        <translation>&amp;500 Ergebnisse</translation>
    </message>
    <message>
        <source>&amp;200 Results</source>
        <translation>&amp;200 Ergebnisse</translation>
    </message>
    <message>
        <source>&amp;100 Results</source>
        <translation>&amp;100 Ergebnisse</translation>
    </message>
    <message>
        <source>5&amp;0 Results</source>
        <translation>5&amp;0 Ergebnisse</translation>
    </message>
</context>
<context>
    <name>Mp3Conversion</name>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>Die Datei kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The room asked for the tags is too large.</source>
        <translation>Der für die Tags verlangte Platz ist zu groß.</translation>
    </message>
    <message>
        <source>The audio has more than two channels.</source>
        <translation>Der Ton hat mehr als zwei Kanäle.</translation>
    </message>
    <message>
        <source>The MP3 encoder cannot start.</source>
        <translation>Der MP3-Encoder kann nicht starten.</translation>
    </message>
    <message>
        <source>The MP3 encoder failed.</source>
        <translation>Der MP3-Encoder ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The file holds no sound.</source>
        <translation>Die Datei enthält keinen Ton.</translation>
    </message>
</context>
<context>
    <name>Mp4FileIndex</name>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>Die Datei kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The MP4 file is cut short.</source>
        <translation>Die MP4-Datei ist abgeschnitten.</translation>
    </message>
    <message>
        <source>The file is no MP4 audio.</source>
        <translation>Die Datei ist kein MP4-Audio.</translation>
    </message>
    <message>
        <source>The MP4 file&apos;s index is too large.</source>
        <translation>Der Index der MP4-Datei ist zu groß.</translation>
    </message>
    <message>
        <source>The MP4 file holds two movies.</source>
        <translation>Die MP4-Datei enthält zwei Movie-Boxen.</translation>
    </message>
    <message>
        <source>The MP4 fragments come without their movie.</source>
        <translation>Die MP4-Fragmente kommen ohne ihre Movie-Box.</translation>
    </message>
    <message>
        <source>The fragments of the MP4 audio do not follow each other.</source>
        <translation>Die Fragmente des MP4-Audios folgen nicht aufeinander.</translation>
    </message>
    <message>
        <source>The MP4 file holds no audio.</source>
        <translation>Die MP4-Datei enthält kein Audio.</translation>
    </message>
</context>
<context>
    <name>Mp4Remux</name>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>Die Datei kann nicht gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>Mp4StreamReader</name>
    <message>
        <source>The stream is no MP4 audio.</source>
        <translation>Der Stream ist kein MP4-Audio.</translation>
    </message>
    <message>
        <source>The MP4 audio comes before its index, which a stream cannot play.</source>
        <translation>Das MP4-Audio steht vor seinem Index, was als Stream nicht abspielbar ist.</translation>
    </message>
    <message>
        <source>The MP4 audio&apos;s index is too large.</source>
        <translation>Der Index des MP4-Audios ist zu groß.</translation>
    </message>
    <message>
        <source>The MP4 fragments come without their movie.</source>
        <translation>Die MP4-Fragmente kommen ohne ihre Movie-Box.</translation>
    </message>
    <message>
        <source>The MP4 audio&apos;s frames are not where its index says.</source>
        <translation>Die Frames des MP4-Audios liegen nicht dort, wo sein Index es angibt.</translation>
    </message>
</context>
<context>
    <name>Mp4Track</name>
    <message>
        <source>The MP4 audio&apos;s index cannot be read.</source>
        <translation>Der Index des MP4-Audios kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The MP4 file holds no AAC audio.</source>
        <translation>Die MP4-Datei enthält kein AAC-Audio.</translation>
    </message>
    <message>
        <source>A fragment of the MP4 audio cannot be read.</source>
        <translation>Ein Fragment des MP4-Audios kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The MP4 audio changes its format midway.</source>
        <translation>Das MP4-Audio wechselt mittendrin sein Format.</translation>
    </message>
</context>
<context>
    <name>OutputFile</name>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 came out short.</source>
        <translation>%1 ist unvollständig.</translation>
    </message>
</context>
<context>
    <name>Program</name>
    <message>
        <source>Wavecrate is running for this download list (process %1): the addresses were handed to its window.
</source>
        <translation>Wavecrate läuft bereits für diese Download-Liste (Prozess %1): Die Adressen wurden an sein Fenster übergeben.
</translation>
    </message>
    <message>
        <source>Wavecrate is fetching into this download list without a window (process %1). Start it again once that run has ended.</source>
        <translation>Wavecrate lädt ohne Fenster in diese Download-Liste (Prozess %1). Starten Sie es erneut, wenn dieser Lauf beendet ist.</translation>
    </message>
    <message>
        <source>Wavecrate is already running for this download list, but does not answer (process %1).</source>
        <translation>Wavecrate läuft bereits für diese Download-Liste, antwortet aber nicht (Prozess %1).</translation>
    </message>
    <message>
        <source>Try &quot;wavecrate --help&quot; for more.
</source>
        <translation>Mehr dazu mit „wavecrate --help“.
</translation>
    </message>
</context>
<context>
    <name>SearchController</name>
    <message>
        <source>Please enter an artist, band or tracks.</source>
        <translation>Bitte geben Sie einen Künstler, eine Band oder Titel ein.</translation>
    </message>
    <message>
        <source>The search failed. %1</source>
        <translation>Die Suche ist fehlgeschlagen. %1</translation>
    </message>
    <message>
        <source>The listing failed. %1</source>
        <translation>Das Abrufen der Liste ist fehlgeschlagen. %1</translation>
    </message>
    <message>
        <source>The search stopped early; the list may be incomplete. %1</source>
        <translation>Die Suche wurde vorzeitig beendet; die Liste ist möglicherweise unvollständig. %1</translation>
    </message>
    <message>
        <source>The listing stopped early; the list may be incomplete. %1</source>
        <translation>Das Abrufen der Liste wurde vorzeitig beendet; die Liste ist möglicherweise unvollständig. %1</translation>
    </message>
    <message>
        <source>You can only import playlists, profiles and tracks, please try another one.</source>
        <translation>Es können nur Playlists, Profile und Titel importiert werden. Bitte versuchen Sie eine andere Adresse.</translation>
    </message>
    <message>
        <source>You can only import tracks, please try another one.</source>
        <translation>Es können nur Titel importiert werden. Bitte versuchen Sie eine andere Adresse.</translation>
    </message>
    <message>
        <source>Could not get Details from SoundCloud. Please check if the URL is valid.</source>
        <translation>Die Details konnten nicht von SoundCloud abgerufen werden. Bitte prüfen Sie, ob die URL gültig ist.</translation>
    </message>
    <message>
        <source>Could not get Details from SoundCloud. %1</source>
        <translation>Die Details konnten nicht von SoundCloud abgerufen werden. %1</translation>
    </message>
    <message>
        <source>Could not get Details from SoundCloud: its answer could not be read (%1).</source>
        <translation>Die Details konnten nicht von SoundCloud abgerufen werden: Die Antwort war nicht lesbar (%1).</translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) left out: %1</source>
        <translation>
            <numerusform>%n Titel ausgelassen: %1</numerusform>
            <numerusform>%n Titel ausgelassen: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>The short link %1 leads nowhere. Please check if the URL is valid.</source>
        <translation>Der Kurzlink %1 führt nirgendwohin. Bitte prüfen Sie, ob die URL gültig ist.</translation>
    </message>
    <message>
        <source>The short link %1 leads to %2, which is not a SoundCloud address. It was not followed.</source>
        <translation>Der Kurzlink %1 führt zu %2, und das ist keine SoundCloud-Adresse. Er wurde nicht aufgerufen.</translation>
    </message>
    <message numerus="yes">
        <source>%n playlist(s) not listed</source>
        <translation>
            <numerusform>%n Playlist nicht aufgelistet</numerusform>
            <numerusform>%n Playlists nicht aufgelistet</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Convert URL</source>
        <translation>URL &amp;umwandeln</translation>
    </message>
    <message>
        <source>&amp;Find Tracks</source>
        <translation>Titel &amp;suchen</translation>
    </message>
    <message>
        <source>No tracks found.</source>
        <translation>Keine Titel gefunden.</translation>
    </message>
    <message>
        <source>No tracks listed.</source>
        <translation>Keine Titel aufgelistet.</translation>
    </message>
    <message>
        <source>There is no audio that can be saved for this track, please try another one.</source>
        <translation>Für diesen Titel gibt es keinen speicherbaren Ton. Bitte versuchen Sie einen anderen.</translation>
    </message>
</context>
<context>
    <name>ServiceFailure</name>
    <message>
        <source>%1 The service refused the client ID: set a valid one under Settings → Settings.</source>
        <translation>%1 Der Dienst hat die Client-ID abgelehnt: Tragen Sie unter Einstellungen → Einstellungen eine gültige ein.</translation>
    </message>
    <message>
        <source>%1 The service asks for fewer requests: try again in a minute.</source>
        <translation>%1 Der Dienst verlangt weniger Anfragen: Versuchen Sie es in einer Minute erneut.</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Ungültiger Datentyp für „%1“</translation>
    </message>
    <message>
        <source>The settings could not be read from %1.</source>
        <translation>Die Einstellungen konnten nicht aus %1 gelesen werden.</translation>
    </message>
    <message numerus="yes">
        <source>The value of &apos;%1&apos; is longer than %n characters</source>
        <translation>
            <numerusform>Der Wert von „%1“ ist länger als %n Zeichen</numerusform>
            <numerusform>Der Wert von „%1“ ist länger als %n Zeichen</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid value for &apos;%1&apos;</source>
        <translation>Ungültiger Wert für „%1“</translation>
    </message>
</context>
<context>
    <name>SleepInhibitor</name>
    <message>
        <source>Downloading</source>
        <translation>Lädt herunter</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>Search progress</source>
        <translation>Suchfortschritt</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>Download-Geschwindigkeit</translation>
    </message>
    <message>
        <source>Time remaining</source>
        <translation>Restzeit</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>%1 Remaining</source>
        <translation>Noch %1</translation>
    </message>
    <message>
        <source>The download speed limit; a click opens the settings</source>
        <translation>Die Begrenzung der Download-Geschwindigkeit; ein Klick öffnet die Einstellungen</translation>
    </message>
    <message>
        <source>Download speed limit</source>
        <translation>Download-Begrenzung</translation>
    </message>
    <message>
        <source>Limit: %1</source>
        <translation>Limit: %1</translation>
    </message>
</context>
<context>
    <name>StreamBuffer</name>
    <message>
        <source>The listening buffer is full.</source>
        <translation>Der Puffer zum Anhören ist voll.</translation>
    </message>
</context>
<context>
    <name>StreamLocator</name>
    <message>
        <source>The service&apos;s answer for the stream could not be read: %1</source>
        <translation>Die Antwort des Dienstes zum Stream konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The service gave no stream address.</source>
        <translation>Der Dienst hat keine Stream-Adresse geliefert.</translation>
    </message>
</context>
<context>
    <name>TerminalRun</name>
    <message>
        <source>The settings could not all be read: %1</source>
        <translation>Die Einstellungen konnten nicht alle gelesen werden: %1</translation>
    </message>
    <message>
        <source>Listing %1</source>
        <translation>Auflisten: %1</translation>
    </message>
    <message>
        <source>Checking %1</source>
        <translation>Prüfen: %1</translation>
    </message>
    <message>
        <source>Failed %1: %2</source>
        <translation>Fehler bei %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n new track(s)</source>
        <translation>
            <numerusform>%1: %n neuer Titel</numerusform>
            <numerusform>%1: %n neue Titel</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. The work files are kept: the next run goes on from them.</source>
        <translation>Angehalten. Die Arbeitsdateien bleiben erhalten: Der nächste Lauf macht mit ihnen weiter.</translation>
    </message>
    <message>
        <source>only a track, a playlist, a profile or a profile&apos;s likes can be fetched.</source>
        <translation>nur ein Titel, eine Playlist, ein Profil oder die Likes eines Profils können geladen werden.</translation>
    </message>
    <message>
        <source>the short link leads nowhere.</source>
        <translation>der Kurzlink führt nirgendwohin.</translation>
    </message>
    <message>
        <source>the short link leads to %1, which is no SoundCloud address; it was not followed.</source>
        <translation>der Kurzlink führt zu %1, und das ist keine SoundCloud-Adresse; er wurde nicht aufgerufen.</translation>
    </message>
    <message>
        <source>the short link could not be followed.</source>
        <translation>der Kurzlink konnte nicht aufgerufen werden.</translation>
    </message>
    <message>
        <source>it names no track, playlist or profile.</source>
        <translation>sie nennt keinen Titel, keine Playlist und kein Profil.</translation>
    </message>
    <message>
        <source>the service&apos;s answer could not be read: %1</source>
        <translation>die Antwort des Dienstes konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>not found. Please check the address.</source>
        <translation>nicht gefunden. Bitte prüfen Sie die Adresse.</translation>
    </message>
    <message numerus="yes">
        <source>%n liked playlist(s) not opened</source>
        <translation>
            <numerusform>%n gelikte Playlist nicht geöffnet</numerusform>
            <numerusform>%n gelikte Playlists nicht geöffnet</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) listed</source>
        <translation>
            <numerusform>%n Titel aufgelistet</numerusform>
            <numerusform>%n Titel aufgelistet</numerusform>
        </translation>
    </message>
    <message>
        <source>left out: %1</source>
        <translation>ausgelassen: %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Failed %1: the listing stopped early, %2</source>
        <translation>Fehler bei %1: Das Abrufen der Liste endete vorzeitig, %2</translation>
    </message>
    <message>
        <source>Failed %1: it offers no audio that can be saved.</source>
        <translation>Fehler bei %1: kein speicherbarer Ton verfügbar.</translation>
    </message>
    <message>
        <source>Skipped %1: downloaded before</source>
        <translation>Übersprungen: %1 (schon früher heruntergeladen)</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>Gespeichert: %1</translation>
    </message>
    <message>
        <source>Saved %1 (%2)</source>
        <translation>Gespeichert: %1 (%2)</translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) saved</source>
        <translation>
            <numerusform>%n Titel gespeichert</numerusform>
            <numerusform>%n Titel gespeichert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n downloaded before</source>
        <translation>
            <numerusform>%n schon früher heruntergeladen</numerusform>
            <numerusform>%n schon früher heruntergeladen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n fehlgeschlagen</numerusform>
            <numerusform>%n fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n address(es) not listed in full</source>
        <translation>
            <numerusform>%n Adresse nicht vollständig aufgelistet</numerusform>
            <numerusform>%n Adressen nicht vollständig aufgelistet</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to fetch.</source>
        <translation>Nichts zu laden.</translation>
    </message>
    <message>
        <source>Done: %1.</source>
        <translation>Fertig: %1.</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Listing: %1 of %2</source>
        <translation>Auflisten: %1 von %2</translation>
    </message>
    <message>
        <source>Listing…</source>
        <translation>Auflisten…</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>About Wavecrate</source>
        <translation>Über Wavecrate</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Copyright:</source>
        <translation>Copyright:</translation>
    </message>
    <message>
        <source>Copyright © 2026 Nordvane, written by Tessaly Lindqvist</source>
        <translation>Copyright © 2026 Nordvane, von Tessaly Lindqvist</translation>
    </message>
    <message>
        <source>Info:</source>
        <translation>Info:</translation>
    </message>
    <message>
        <source>Wavecrate is free to use, without limitations. Would you like an edition with your own company name and logo? Write to info@nordvane.com. And if you like Wavecrate, please like Nordvane on Facebook!</source>
        <translation>Wavecrate ist kostenlos und ohne Einschränkungen nutzbar. Möchten Sie eine Ausgabe mit Ihrem eigenen Firmennamen und Logo? Schreiben Sie an info@nordvane.com. Und wenn Ihnen Wavecrate gefällt, liken Sie Nordvane doch auf Facebook!</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>TfrmFollowing</name>
    <message>
        <source>Following</source>
        <translation>Gefolgtes</translation>
    </message>
    <message>
        <source>The new tracks of what you follow are added to the downloads by themselves. Unfollowing keeps the files.</source>
        <translation>Die neuen Titel von allem, dem Sie folgen, kommen von selbst zu den Downloads. Beim Entfolgen bleiben die Dateien erhalten.</translation>
    </message>
    <message>
        <source>Followed addresses</source>
        <translation>Gefolgte Adressen</translation>
    </message>
    <message>
        <source>Check &amp;Now</source>
        <translation>Jetzt &amp;prüfen</translation>
    </message>
    <message>
        <source>&amp;Unfollow</source>
        <translation>&amp;Nicht mehr folgen</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>There are running downloads. Are you sure you want to exit?</source>
        <translation>Es laufen noch Downloads. Möchten Sie das Programm wirklich beenden?</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden.</translation>
    </message>
    <message>
        <source>The download folder %1 does not exist.</source>
        <translation>Der Download-Ordner %1 existiert nicht.</translation>
    </message>
</context>
<context>
    <name>TfrmSettings</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Wavecrate Settings</source>
        <translation>Wavecrate-Einstellungen</translation>
    </message>
    <message>
        <source> Common: </source>
        <translation> Allgemein: </translation>
    </message>
    <message>
        <source>You can change the useragent if you encounter problems with the downloader. Only change this if you know what it is for, if you change it the downloader might not work as expected!</source>
        <translation>Sie können den User-Agent ändern, wenn beim Herunterladen Probleme auftreten. Ändern Sie ihn nur, wenn Sie wissen, wofür er dient – sonst funktioniert das Programm womöglich nicht wie erwartet!</translation>
    </message>
    <message>
        <source> Useragent: </source>
        <translation> User-Agent: </translation>
    </message>
    <message>
        <source> SoundCloud: </source>
        <translation> SoundCloud: </translation>
    </message>
    <message>
        <source>Only change the SoundCloud Client-id if you have problems, and you know what the Client-id is and where to get it. If you enter a invalid Client-id the application might not work as expected!</source>
        <translation>Ändern Sie die SoundCloud-Client-ID nur, wenn Probleme auftreten und Sie wissen, was die Client-ID ist und woher Sie sie bekommen. Mit einer ungültigen Client-ID funktioniert das Programm womöglich nicht wie erwartet!</translation>
    </message>
    <message>
        <source> SoundCloud Client-id: </source>
        <translation> SoundCloud-Client-ID: </translation>
    </message>
    <message>
        <source> Download Speed Limit: </source>
        <translation> Download-Limit: </translation>
    </message>
    <message>
        <source>You can set a download speed limit to throttle the download speed. This can be usefull if you download a big list of MP3&apos;s, and to prevent the downloader to use all available download speed.</source>
        <translation>Sie können die Download-Geschwindigkeit begrenzen. Das ist nützlich, wenn Sie eine lange Liste von MP3s herunterladen und das Programm nicht die gesamte verfügbare Bandbreite belegen soll.</translation>
    </message>
    <message>
        <source> Throttle: </source>
        <translation> Drosselung: </translation>
    </message>
    <message>
        <source>Settings pages</source>
        <translation>Einstellungsseiten</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>A new language takes effect when Wavecrate starts again.</source>
        <translation>Eine neue Sprache gilt ab dem nächsten Start von Wavecrate.</translation>
    </message>
    <message>
        <source>Download speed limit</source>
        <translation>Download-Limit</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>Systemsprache</translation>
    </message>
    <message>
        <source> File name: </source>
        <translation> Dateiname: </translation>
    </message>
    <message>
        <source>%title%, %artist%, %album%, %id%, %date% and %n% (the place in a playlist) are replaced by the track&apos;s own; a &quot;/&quot; makes a folder inside the download folder.</source>
        <translation>%title%, %artist%, %album%, %id%, %date% und %n% (die Position in einer Playlist) werden durch die Angaben des Titels ersetzt; ein „/“ legt einen Ordner im Download-Ordner an.</translation>
    </message>
    <message>
        <source>A file name needs a name, and its folders stay inside the download folder: no empty folder names, &quot;.&quot; or &quot;..&quot;.</source>
        <translation>Ein Dateiname braucht einen Namen, und seine Ordner bleiben im Download-Ordner: keine leeren Ordnernamen, „.“ oder „..“.</translation>
    </message>
    <message>
        <source>Example: %1</source>
        <translation>Beispiel: %1</translation>
    </message>
    <message>
        <source>User agent</source>
        <translation>User-Agent</translation>
    </message>
    <message>
        <source>&amp;Remember window position</source>
        <translation>Fensterposition &amp;merken</translation>
    </message>
    <message>
        <source>&amp;Write tags to downloaded files</source>
        <translation>&amp;Tags in heruntergeladene Dateien schreiben</translation>
    </message>
    <message>
        <source>&amp;Language:</source>
        <translation>&amp;Sprache:</translation>
    </message>
    <message>
        <source>Client ID</source>
        <translation>Client-ID</translation>
    </message>
    <message>
        <source> Audio format: </source>
        <translation> Audioformat: </translation>
    </message>
    <message>
        <source>A&amp;udio format of new downloads:</source>
        <translation>Audio&amp;format neuer Downloads:</translation>
    </message>
    <message>
        <source>Audio format</source>
        <translation>Audioformat</translation>
    </message>
    <message>
        <source>&amp;Active</source>
        <translation>&amp;Aktiv</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;bbrechen</translation>
    </message>
    <message>
        <source>MP3 where offered, else AAC (.m4a)</source>
        <translation>MP3, wo angeboten, sonst AAC (.m4a)</translation>
    </message>
    <message>
        <source>Best quality: AAC 160 kbps (.m4a) where offered</source>
        <translation>Beste Qualität: AAC 160 kbit/s (.m4a), wo angeboten</translation>
    </message>
    <message>
        <source>Always MP3 (convert AAC when a track offers no MP3)</source>
        <translation>Immer MP3 (AAC umwandeln, wenn ein Titel kein MP3 anbietet)</translation>
    </message>
    <message>
        <source>&amp;No proxy</source>
        <translation>&amp;Kein Proxy</translation>
    </message>
    <message>
        <source>The &amp;system&apos;s proxy</source>
        <translation>&amp;Proxy des Systems</translation>
    </message>
    <message>
        <source>&amp;This proxy:</source>
        <translation>&amp;Dieser Proxy:</translation>
    </message>
    <message>
        <source>&amp;Host:</source>
        <translation>&amp;Host:</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>Po&amp;rt:</translation>
    </message>
    <message>
        <source>Us&amp;er:</source>
        <translation>Ben&amp;utzer:</translation>
    </message>
    <message>
        <source>Passwor&amp;d:</source>
        <translation>Pass&amp;wort:</translation>
    </message>
    <message>
        <source>Chec&amp;k what you follow every</source>
        <translation>&amp;Gefolgtes prüfen alle</translation>
    </message>
    <message>
        <source> Following: </source>
        <translation> Folgen: </translation>
    </message>
    <message>
        <source>Hours between checks of what you follow</source>
        <translation>Stunden zwischen den Prüfungen des Gefolgten</translation>
    </message>
    <message>
        <source> Proxy: </source>
        <translation> Proxy: </translation>
    </message>
    <message>
        <source>How Wavecrate reaches SoundCloud: directly, through the proxy that the system names, or through the one given here.</source>
        <translation>Wie Wavecrate SoundCloud erreicht: direkt, über den Proxy, den das System nennt, oder über den hier angegebenen.</translation>
    </message>
    <message>
        <source> Connection: </source>
        <translation> Verbindung: </translation>
    </message>
    <message>
        <source>The proxy that the environment names: https_proxy or all_proxy, and no_proxy for the hosts reached directly.</source>
        <translation>Der Proxy, den die Umgebung nennt: https_proxy oder all_proxy, und no_proxy für die direkt erreichten Hosts.</translation>
    </message>
    <message>
        <source>Proxy host</source>
        <translation>Proxy-Host</translation>
    </message>
    <message>
        <source>A proxy needs a host: its name or address.</source>
        <translation>Ein Proxy braucht einen Host: seinen Namen oder seine Adresse.</translation>
    </message>
    <message>
        <source>Proxy port</source>
        <translation>Proxy-Port</translation>
    </message>
    <message>
        <source>Proxy user</source>
        <translation>Proxy-Benutzer</translation>
    </message>
    <message>
        <source>Proxy password</source>
        <translation>Proxy-Passwort</translation>
    </message>
    <message>
        <source>No keyring answers: the password is kept until Wavecrate ends.</source>
        <translation>Kein Schlüsselbund antwortet: Das Passwort bleibt nur bis zum Beenden von Wavecrate erhalten.</translation>
    </message>
    <message>
        <source>only when asked</source>
        <translation>nur auf Wunsch</translation>
    </message>
    <message numerus="yes">
        <source> hour(s)</source>
        <translation>
            <numerusform> Stunde</numerusform>
            <numerusform> Stunden</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TrackListing</name>
    <message>
        <source>The listing stopped at the results limit.</source>
        <translation>Das Abrufen der Liste endete an der Ergebnisgrenze.</translation>
    </message>
    <message>
        <source>The listing was stopped.</source>
        <translation>Das Abrufen der Liste wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The listing stopped: the service named a page again that it had already given.</source>
        <translation>Das Abrufen der Liste wurde beendet: Der Dienst nannte erneut eine Seite, die er schon geliefert hatte.</translation>
    </message>
    <message>
        <source>The listing stopped: the service gave a page of tracks that were all listed already.</source>
        <translation>Das Abrufen der Liste wurde beendet: Der Dienst lieferte eine Seite mit Titeln, die alle schon aufgelistet waren.</translation>
    </message>
    <message numerus="yes">
        <source>The listing stopped after %n page(s) of the service&apos;s.</source>
        <translation>
            <numerusform>Das Abrufen der Liste endete nach %n Seite des Dienstes.</numerusform>
            <numerusform>Das Abrufen der Liste endete nach %n Seiten des Dienstes.</numerusform>
        </translation>
    </message>
    <message>
        <source>The service&apos;s answer could not be read: %1</source>
        <translation>Die Antwort des Dienstes konnte nicht gelesen werden: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n preview(s) only</source>
        <translation>
            <numerusform>%n nur als Vorschau</numerusform>
            <numerusform>%n nur als Vorschau</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n protected</source>
        <translation>
            <numerusform>%n geschützt</numerusform>
            <numerusform>%n geschützt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n blocked</source>
        <translation>
            <numerusform>%n gesperrt</numerusform>
            <numerusform>%n gesperrt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n without audio that can be saved</source>
        <translation>
            <numerusform>%n ohne speicherbaren Ton</numerusform>
            <numerusform>%n ohne speicherbaren Ton</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n streamed from a host not the service&apos;s</source>
        <translation>
            <numerusform>%n von einem fremden Host gestreamt</numerusform>
            <numerusform>%n von einem fremden Host gestreamt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unavailable</source>
        <translation>
            <numerusform>%n nicht verfügbar</numerusform>
            <numerusform>%n nicht verfügbar</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unreadable</source>
        <translation>
            <numerusform>%n nicht lesbar</numerusform>
            <numerusform>%n nicht lesbar</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TrackPlayer</name>
    <message>
        <source>No sound output: listening is off.</source>
        <translation>Keine Tonausgabe: Das Anhören ist ausgeschaltet.</translation>
    </message>
    <message>
        <source>This track cannot be listened to: protected or removed.</source>
        <translation>Dieser Titel kann nicht angehört werden: geschützt oder entfernt.</translation>
    </message>
    <message>
        <source>The HLS stream changed while it was played.</source>
        <translation>Der HLS-Stream hat sich während der Wiedergabe geändert.</translation>
    </message>
    <message>
        <source>The audio could not be fetched: %1</source>
        <translation>Der Ton konnte nicht abgerufen werden: %1</translation>
    </message>
    <message>
        <source>The audio could not be played: the stream holds no MP3 audio.</source>
        <translation>Der Ton konnte nicht abgespielt werden: Der Stream enthält kein MP3-Audio.</translation>
    </message>
    <message>
        <source>The audio could not be played: %1</source>
        <translation>Der Ton konnte nicht abgespielt werden: %1</translation>
    </message>
    <message>
        <source>This track cannot be listened to: it offers no audio that can be played.</source>
        <translation>Dieser Titel kann nicht angehört werden: Er bietet keinen abspielbaren Ton.</translation>
    </message>
</context>
<context>
    <name>TrackResultsModel</name>
    <message>
        <source>ID:</source>
        <translation>ID:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Dauer:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Genre:</translation>
    </message>
    <message>
        <source>Likes:</source>
        <translation>Likes:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>Downloaded before</source>
        <translation>Bereits heruntergeladen</translation>
    </message>
    <message>
        <source>Downloaded before as %1</source>
        <translation>Bereits als %1 heruntergeladen</translation>
    </message>
    <message>
        <source>MP3 (from %1)</source>
        <translation>MP3 (aus %1)</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Künstler:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
</context>
<context>
    <name>TrackTagWriter</name>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>Die Datei kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The file&apos;s tag is longer than the file.</source>
        <translation>Das Tag der Datei ist länger als die Datei.</translation>
    </message>
    <message>
        <source>The tagged copy could not be written: %1</source>
        <translation>Die Kopie mit Tags konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The tagged copy came out short.</source>
        <translation>Die Kopie mit Tags ist unvollständig.</translation>
    </message>
    <message>
        <source>The tags could not be written: %1</source>
        <translation>Die Tags konnten nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The file changed its size while it was tagged.</source>
        <translation>Die Datei hat beim Schreiben der Tags ihre Größe geändert.</translation>
    </message>
    <message>
        <source>The file is no MP4 audio.</source>
        <translation>Die Datei ist kein MP4-Audio.</translation>
    </message>
    <message>
        <source>TagLib could not write the tags into the file.</source>
        <translation>TagLib konnte die Tags nicht in die Datei schreiben.</translation>
    </message>
</context>
<context>
    <name>TransferJob</name>
    <message>
        <source>not downloadable: protected or removed</source>
        <translation>nicht herunterladbar: geschützt oder entfernt</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>Die Datei %1 konnte nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>The HLS stream changed while it was fetched.</source>
        <translation>Der HLS-Stream hat sich während des Abrufs geändert.</translation>
    </message>
    <message>
        <source>%1 sent a page (%2) instead of audio.</source>
        <translation>%1 hat eine Seite (%2) statt Audio gesendet.</translation>
    </message>
    <message>
        <source>The disk of %1 has %2 free, and the file needs %3.</source>
        <translation>Auf dem Laufwerk von %1 sind %2 frei, die Datei braucht aber %3.</translation>
    </message>
    <message>
        <source>Trying again in %1 s: %2</source>
        <translation>Neuer Versuch in %1 s: %2</translation>
    </message>
    <message>
        <source>The file changed on the server each time it was asked for.</source>
        <translation>Die Datei hat sich auf dem Server bei jeder Anfrage geändert.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>Die Datei %1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 sent a page (%2) instead of audio: %3</source>
        <translation>%1 hat eine Seite (%2) statt Audio gesendet: %3</translation>
    </message>
    <message>
        <source>The AAC stream names no initialisation segment.</source>
        <translation>Der AAC-Stream nennt kein Initialisierungssegment.</translation>
    </message>
    <message>
        <source>The HLS stream is not one of MP3 segments.</source>
        <translation>Der HLS-Stream besteht nicht aus MP3-Segmenten.</translation>
    </message>
    <message>
        <source>A segment of the HLS stream was empty.</source>
        <translation>Ein Segment des HLS-Streams war leer.</translation>
    </message>
    <message>
        <source>The stream goes on past what the track can be (%1); it was stopped.</source>
        <translation>Der Stream überschreitet die Größe, die der Titel haben kann (%1); er wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The server sent an empty body.</source>
        <translation>Der Server hat eine leere Antwort gesendet.</translation>
    </message>
    <message>
        <source>The body ended after %L1 of %L2 bytes.</source>
        <translation>Die Antwort endete nach %L1 von %L2 Bytes.</translation>
    </message>
    <message>
        <source>The body ended early, after %L1 bytes.</source>
        <translation>Die Antwort endete vorzeitig nach %L1 Bytes.</translation>
    </message>
    <message>
        <source>The body ended after %L1 bytes, where the track&apos;s length needs about %L2.</source>
        <translation>Die Antwort endete nach %L1 Bytes, obwohl die Länge des Titels etwa %L2 braucht.</translation>
    </message>
    <message>
        <source>%1 sent an empty body instead of audio.</source>
        <translation>%1 hat eine leere Antwort statt Audio gesendet.</translation>
    </message>
    <message>
        <source>%1 sent an HLS playlist instead of audio.</source>
        <translation>%1 hat eine HLS-Playlist statt Audio gesendet.</translation>
    </message>
    <message>
        <source>%1 sent a page instead of audio.</source>
        <translation>%1 hat eine Seite statt Audio gesendet.</translation>
    </message>
    <message>
        <source>%1 sent JSON instead of audio.</source>
        <translation>%1 hat JSON statt Audio gesendet.</translation>
    </message>
    <message>
        <source>%1 sent compressed data instead of audio.</source>
        <translation>%1 hat komprimierte Daten statt Audio gesendet.</translation>
    </message>
    <message>
        <source>%1 sent something that is no AAC audio.</source>
        <translation>%1 hat etwas gesendet, das kein AAC-Audio ist.</translation>
    </message>
    <message>
        <source>%1 sent something that is no MP3 audio.</source>
        <translation>%1 hat etwas gesendet, das kein MP3-Audio ist.</translation>
    </message>
</context>
</TS>
