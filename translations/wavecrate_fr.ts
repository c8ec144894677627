<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AacFrameDecoder</name>
    <message>
        <source>The AAC audio cannot be decoded: %1</source>
        <translation>L&apos;audio AAC ne peut pas être décodé&#xa0;: %1</translation>
    </message>
    <message>
        <source>no AAC decoder</source>
        <translation>aucun décodeur AAC</translation>
    </message>
</context>
<context>
    <name>AudioSink</name>
    <message>
        <source>The sound output could not be opened.</source>
        <translation>La sortie audio n’a pas pu être ouverte.</translation>
    </message>
    <message>
        <source>The sound output failed.</source>
        <translation>La sortie audio a échoué.</translation>
    </message>
</context>
<context>
    <name>ByteUnits</name>
    <message>
        <source>bytes</source>
        <translation>octets</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>Ko</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>To</translation>
    </message>
    <message>
        <source>bits</source>
        <translation>bits</translation>
    </message>
    <message>
        <source>Kbps</source>
        <translation>kbit/s</translation>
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
        <translation>--folder demande le dossier où enregistrer.</translation>
    </message>
    <message>
        <source>%1 needs a value.</source>
        <translation>%1 demande une valeur.</translation>
    </message>
    <message>
        <source>Unknown option %1.</source>
        <translation>Option %1 inconnue.</translation>
    </message>
    <message>
        <source>%1 is not the web address of a track, a playlist or a profile.</source>
        <translation>%1 n&apos;est pas l&apos;adresse web d&apos;un titre, d&apos;une playlist ou d&apos;un profil.</translation>
    </message>
    <message>
        <source>--no-window needs --download and the addresses to fetch, --follow or --check-followed.</source>
        <translation>--no-window demande --download et les adresses à télécharger, --follow ou --check-followed.</translation>
    </message>
    <message>
        <source>--download needs the address of what to download.</source>
        <translation>--download demande l&apos;adresse de ce qu&apos;il faut télécharger.</translation>
    </message>
    <message>
        <source>--follow needs the address of what to follow.</source>
        <translation>--follow demande l&apos;adresse de ce qu&apos;il faut suivre.</translation>
    </message>
    <message>
        <source>--follow fetches the tracks by itself: it goes without --download.</source>
        <translation>--follow télécharge les titres de lui-même&#xa0;: il s&apos;emploie sans --download.</translation>
    </message>
    <message>
        <source>--check-followed checks what is followed: it takes no address without --follow.</source>
        <translation>--check-followed vérifie ce qui est suivi&#xa0;: il ne prend aucune adresse sans --follow.</translation>
    </message>
    <message>
        <source>--folder goes with --no-window.</source>
        <translation>--folder s&apos;emploie avec --no-window.</translation>
    </message>
    <message>
        <source>Usage: wavecrate [--download | --follow] [ADDRESS...]
       wavecrate --check-followed
       wavecrate --no-window --download ADDRESS... [--folder FOLDER]
       wavecrate --no-window [--follow ADDRESS...] [--check-followed]
                 [--folder FOLDER]
</source>
        <translation>Usage&#xa0;: wavecrate [--download | --follow] [ADRESSE...]
        wavecrate --check-followed
        wavecrate --no-window --download ADRESSE... [--folder DOSSIER]
        wavecrate --no-window [--follow ADRESSE...] [--check-followed]
                  [--folder DOSSIER]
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

Trouve des titres dans le catalogue de SoundCloud et les enregistre en MP3 ou en AAC.
Sans argument, il ouvre sa fenêtre&#xa0;: recherches, téléchargements et
paramètres s&apos;y font. Chaque ADRESSE, l&apos;adresse web d&apos;un titre, d&apos;une
playlist ou d&apos;un album, d&apos;un profil ou de ses J&apos;aime, est listée dans la
fenêtre comme si elle était collée dans sa zone de recherche. Un Wavecrate
déjà lancé pour la même liste de téléchargements les reçoit.

Options&#xa0;:
      --download       Ajouter aussi chaque titre listé à la liste des
                       téléchargements.
      --follow         Suivre chaque ADRESSE, une playlist, un profil ou ses
                       J&apos;aime&#xa0;: ses titres sont téléchargés, puis ses
                       nouveaux titres, au démarrage et à quelques heures
                       d&apos;intervalle.
      --check-followed Chercher maintenant de nouveaux titres dans tout ce
                       qui est suivi.
      --no-window      N&apos;ouvrir aucune fenêtre ni exiger d&apos;écran&#xa0;: avec
                       --download, --follow ou --check-followed, télécharger
                       les titres, afficher la progression, s&apos;arrêter une
                       fois terminé.
      --folder DOSSIER Avec --no-window, enregistrer dans DOSSIER pour cette
                       exécution.
  -h, --help           Afficher cette aide et quitter.
  -v, --version        Afficher la version et quitter.

Code de sortie&#xa0;: 0 si chaque titre listé est dans le dossier ou a déjà été
téléchargé (ou si les adresses ont été transmises), 1 si un titre n&apos;a pas pu
être téléchargé, 2 si la ligne de commande est erronée, 130 en cas
d&apos;interruption.
</translation>
    </message>
</context>
<context>
    <name>CommandTable</name>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Paramètres</translation>
    </message>
    <message>
        <source>&amp;Add to Downloads</source>
        <translation>&amp;Télécharger</translation>
    </message>
    <message>
        <source>Download A&amp;gain</source>
        <translation>Télécharger à &amp;nouveau</translation>
    </message>
    <message>
        <source>&amp;Find Tracks</source>
        <translation>&amp;Rechercher des titres</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>Tout &amp;sélectionner</translation>
    </message>
    <message>
        <source>Select &amp;None</source>
        <translation>Tout &amp;désélectionner</translation>
    </message>
    <message>
        <source>Select F&amp;older</source>
        <translation>Choisir un &amp;dossier</translation>
    </message>
    <message>
        <source>&amp;Pause</source>
        <translation>Mettre en &amp;pause</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Démarrer</translation>
    </message>
    <message>
        <source>Res&amp;tart</source>
        <translation>R&amp;edémarrer</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>Ret&amp;irer</translation>
    </message>
    <message>
        <source>&amp;Open File</source>
        <translation>&amp;Ouvrir le fichier</translation>
    </message>
    <message>
        <source>Show &amp;in Folder</source>
        <translation>Afficher dans le do&amp;ssier</translation>
    </message>
    <message>
        <source>Start &amp;All</source>
        <translation>&amp;Tout démarrer</translation>
    </message>
    <message>
        <source>Retry &amp;Failed</source>
        <translation>Re&amp;lancer les échecs</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>Re&amp;nommer</translation>
    </message>
    <message>
        <source>&amp;About Wavecrate</source>
        <translation>À &amp;propos de Wavecrate</translation>
    </message>
    <message>
        <source>&amp;Website</source>
        <translation>&amp;Site web</translation>
    </message>
    <message>
        <source>&amp;Restore..</source>
        <translation>&amp;Restaurer..</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>&amp;Vider la liste</translation>
    </message>
    <message>
        <source>Clear Fi&amp;nished</source>
        <translation>Retirer les ter&amp;minés</translation>
    </message>
    <message>
        <source>&amp;Facebook</source>
        <translation>&amp;Facebook</translation>
    </message>
    <message>
        <source>Cancel &amp;all downloads</source>
        <translation>Annuler &amp;tous les téléchargements</translation>
    </message>
    <message>
        <source>E&amp;xit Wavecrate..</source>
        <translation>&amp;Quitter Wavecrate..</translation>
    </message>
    <message>
        <source>Open Download Fold&amp;er</source>
        <translation>&amp;Ouvrir le dossier de téléchargement</translation>
    </message>
    <message>
        <source>&amp;Listen</source>
        <translation>É&amp;couter</translation>
    </message>
    <message>
        <source>Follo&amp;w</source>
        <translation>S&amp;uivre</translation>
    </message>
    <message>
        <source>Follo&amp;wing…</source>
        <translation>Éléments &amp;suivis…</translation>
    </message>
</context>
<context>
    <name>DownloadController</name>
    <message>
        <source>A download failed. %1</source>
        <translation>Un téléchargement a échoué. %1</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>This filename is already used, please choose another filename.</source>
        <translation>Ce nom de fichier est déjà utilisé, veuillez en choisir un autre.</translation>
    </message>
    <message>
        <source>The file could not be renamed: %1</source>
        <translation>Le fichier n&apos;a pas pu être renommé&#xa0;: %1</translation>
    </message>
    <message>
        <source>File not found!</source>
        <translation>Fichier introuvable&#xa0;!</translation>
    </message>
    <message>
        <source>%1 has been downloaded.</source>
        <translation>%1 a été téléchargé.</translation>
    </message>
    <message>
        <source>Downloads done: %1 of %2</source>
        <translation>Téléchargements terminés&#xa0;: %1 sur %2</translation>
    </message>
    <message>
        <source>Left to fetch: %1</source>
        <translation>Reste à télécharger&#xa0;: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) left out: downloaded before. &quot;Download Again&quot; adds them.</source>
        <translation>
            <numerusform>%n titre écarté&#xa0;: déjà téléchargé. «&#xa0;Télécharger à nouveau&#xa0;» l&apos;ajoute.</numerusform>
            <numerusform>%n titres écartés&#xa0;: déjà téléchargés. «&#xa0;Télécharger à nouveau&#xa0;» les ajoute.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear %n row(s), %1?</source>
        <translation>
            <numerusform>Vider %n ligne, %1&#xa0;?</numerusform>
            <numerusform>Vider %n lignes, %1&#xa0;?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them not finished</source>
        <translation>
            <numerusform>dont %n non terminée</numerusform>
            <numerusform>dont %n non terminées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear %n unfinished row(s)?</source>
        <translation>
            <numerusform>Vider %n ligne non terminée&#xa0;?</numerusform>
            <numerusform>Vider %n lignes non terminées&#xa0;?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n en échec</numerusform>
            <numerusform>%n en échec</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 could not be downloaded: %2</source>
        <translation>%1 n&apos;a pas pu être téléchargé&#xa0;: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n download(s) failed</source>
        <translation>
            <numerusform>%n téléchargement a échoué</numerusform>
            <numerusform>%n téléchargements ont échoué</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) downloaded</source>
        <translation>
            <numerusform>%n titre téléchargé</numerusform>
            <numerusform>%n titres téléchargés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n en échec</numerusform>
            <numerusform>, %n en échec</numerusform>
        </translation>
    </message>
    <message>
        <source>Downloads paused: %1</source>
        <translation>Téléchargements en pause&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>DownloadFiles</name>
    <message>
        <source>no file descriptor is left</source>
        <translation>plus aucun descripteur de fichier disponible</translation>
    </message>
    <message>
        <source>a file of that name exists</source>
        <translation>un fichier de ce nom existe déjà</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>le disque est plein</translation>
    </message>
</context>
<context>
    <name>DownloadKeeper</name>
    <message>
        <source>This download was refused when the list was read back: %1.</source>
        <translation>Ce téléchargement a été refusé à la relecture de la liste&#xa0;: %1.</translation>
    </message>
</context>
<context>
    <name>DownloadListModel</name>
    <message>
        <source>Waiting</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pause</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>En cours</translation>
    </message>
    <message>
        <source>Finished!</source>
        <translation>Terminé&#xa0;!</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>Erreur&#xa0;!</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>N/D</translation>
    </message>
    <message>
        <source>Filename:</source>
        <translation>Nom du fichier&#xa0;:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>État&#xa0;:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Taille&#xa0;:</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Progression&#xa0;:</translation>
    </message>
</context>
<context>
    <name>DownloadQueue</name>
    <message>
        <source>No download folder is set.</source>
        <translation>Aucun dossier de téléchargement n&apos;est défini.</translation>
    </message>
    <message>
        <source>The download folder %1 does not exist.</source>
        <translation>Le dossier de téléchargement %1 n&apos;existe pas.</translation>
    </message>
    <message>
        <source>The download folder %1 cannot be written to.</source>
        <translation>Impossible d&apos;écrire dans le dossier de téléchargement %1.</translation>
    </message>
</context>
<context>
    <name>DownloadStore</name>
    <message>
        <source>The download list was saved by a newer version of Wavecrate, so it starts empty. The file was kept as %1.</source>
        <translation>La liste des téléchargements a été enregistrée par une version plus récente de Wavecrate, elle démarre donc vide. Le fichier a été conservé sous le nom %1.</translation>
    </message>
    <message>
        <source>The download list could not be read, so it starts empty. The damaged file was kept as %1.</source>
        <translation>La liste des téléchargements n&apos;a pas pu être lue, elle démarre donc vide. Le fichier endommagé a été conservé sous le nom %1.</translation>
    </message>
    <message>
        <source>The download list will not be kept after Wavecrate closes: %1 cannot be written.</source>
        <translation>La liste des téléchargements ne sera pas conservée après la fermeture de Wavecrate&#xa0;: %1 ne peut pas être écrit.</translation>
    </message>
    <message>
        <source>The download list cannot be saved: the disk is full. Wavecrate keeps the changes and saves them once it can.</source>
        <translation>La liste des téléchargements ne peut pas être enregistrée&#xa0;: le disque est plein. Wavecrate garde les modifications et les enregistre dès que possible.</translation>
    </message>
    <message>
        <source>The download list cannot be saved (%1). Wavecrate keeps the changes and saves them once it can.</source>
        <translation>La liste des téléchargements ne peut pas être enregistrée (%1). Wavecrate garde les modifications et les enregistre dès que possible.</translation>
    </message>
</context>
<context>
    <name>FileFinisher</name>
    <message>
        <source>%1 is no JPEG or PNG picture.</source>
        <translation>%1 n&apos;est pas une image JPEG ou PNG.</translation>
    </message>
    <message>
        <source>The file has no cover: %1</source>
        <translation>Le fichier n&apos;a pas de pochette&#xa0;: %1</translation>
    </message>
    <message>
        <source>The tags of %1 could not be written: %2</source>
        <translation>Les tags de %1 n&apos;ont pas pu être écrits&#xa0;: %2</translation>
    </message>
    <message>
        <source>The file %1 could not be named %2: %3. It is kept whole; start the row again to name it.</source>
        <translation>Le fichier %1 n&apos;a pas pu être renommé en %2&#xa0;: %3. Il est conservé en entier&#xa0;; relancez la ligne pour le renommer.</translation>
    </message>
    <message>
        <source>The file %1 could not be named %2: %3. It is gone with its folder; start the row again to fetch it.</source>
        <translation>Le fichier %1 n&apos;a pas pu être renommé en %2&#xa0;: %3. Il a disparu avec son dossier&#xa0;; relancez la ligne pour le télécharger à nouveau.</translation>
    </message>
    <message>
        <source>The AAC stream could not be written as an .m4a file: %1</source>
        <translation>Le flux AAC n&apos;a pas pu être écrit en fichier .m4a&#xa0;: %1</translation>
    </message>
    <message>
        <source>The AAC stream could not be converted into an MP3: %1</source>
        <translation>Le flux AAC n&apos;a pas pu être converti en MP3&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>FollowCheck</name>
    <message>
        <source>Only the address of a playlist, of a profile or of a profile&apos;s likes can be followed.</source>
        <translation>Seule l&apos;adresse d&apos;une playlist, d&apos;un profil ou des J&apos;aime d&apos;un profil peut être suivie.</translation>
    </message>
    <message>
        <source>A short link cannot be followed: open it, and follow what it lists.</source>
        <translation>Un lien court ne peut pas être suivi&#xa0;: ouvrez-le, puis suivez ce qu&apos;il liste.</translation>
    </message>
    <message>
        <source>Of a profile&apos;s pages, only its tracks and its likes can be followed.</source>
        <translation>Des pages d&apos;un profil, seuls ses titres et ses J&apos;aime peuvent être suivis.</translation>
    </message>
    <message>
        <source>The address names a track: follow its playlist or its artist instead.</source>
        <translation>L&apos;adresse désigne un titre&#xa0;: suivez plutôt sa playlist ou son artiste.</translation>
    </message>
    <message>
        <source>The address names neither a playlist nor a profile.</source>
        <translation>L&apos;adresse ne désigne ni une playlist ni un profil.</translation>
    </message>
</context>
<context>
    <name>FollowController</name>
    <message>
        <source>Checking %1 for new tracks…</source>
        <translation>Recherche de nouveaux titres dans %1…</translation>
    </message>
    <message>
        <source>%1 cannot be followed: %2</source>
        <translation>%1 ne peut pas être suivi&#xa0;: %2</translation>
    </message>
    <message>
        <source>No longer followed. Its files stay where they are.</source>
        <translation>N&apos;est plus suivi. Ses fichiers restent où ils sont.</translation>
    </message>
    <message>
        <source>The check of %1 failed: %2 It is tried again at the next check.</source>
        <translation>La vérification de %1 a échoué&#xa0;: %2 Elle sera retentée à la prochaine vérification.</translation>
    </message>
    <message>
        <source>No new tracks in what you follow.</source>
        <translation>Aucun nouveau titre dans ce que vous suivez.</translation>
    </message>
</context>
<context>
    <name>FollowListModel</name>
    <message>
        <source>%1&apos;s likes</source>
        <translation>J&apos;aime de %1</translation>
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
        <translation>J&apos;aime</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Vérification…</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Jamais</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Échec</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Checked</source>
        <translation>Vérifié</translation>
    </message>
    <message>
        <source>New tracks</source>
        <translation>Nouveaux titres</translation>
    </message>
</context>
<context>
    <name>Following</name>
    <message numerus="yes">
        <source>%n from %1</source>
        <translation>
            <numerusform>%n de %1</numerusform>
            <numerusform>%n de %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n new track(s): %1</source>
        <translation>
            <numerusform>%n nouveau titre&#xa0;: %1</numerusform>
            <numerusform>%n nouveaux titres&#xa0;: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FormatDurationString</name>
    <message numerus="yes">
        <source>%nyears</source>
        <translation>
            <numerusform>%n an</numerusform>
            <numerusform>%n ans</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%nmonths</source>
        <translation>
            <numerusform>%n mois</numerusform>
            <numerusform>%n mois</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%ndays</source>
        <translation>
            <numerusform>%n jour</numerusform>
            <numerusform>%n jours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%nh</source>
        <translation>
            <numerusform>%n h</numerusform>
            <numerusform>%n h</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%nm</source>
        <translation>
            <numerusform>%n min</numerusform>
            <numerusform>%n min</numerusform>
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
        <translation>Le flux n&apos;est pas une playlist HLS.</translation>
    </message>
    <message>
        <source>The HLS stream is cut into byte ranges, which this program cannot fetch.</source>
        <translation>Le flux HLS est découpé en plages d&apos;octets, que ce programme ne sait pas récupérer.</translation>
    </message>
    <message>
        <source>The HLS stream is encrypted.</source>
        <translation>Le flux HLS est chiffré.</translation>
    </message>
    <message>
        <source>The HLS playlist names a segment that is no web address.</source>
        <translation>La playlist HLS indique un segment qui n&apos;est pas une adresse web.</translation>
    </message>
    <message>
        <source>The HLS playlist names no segments.</source>
        <translation>La playlist HLS n&apos;indique aucun segment.</translation>
    </message>
    <message>
        <source>The HLS stream changes its initialisation, which this program cannot follow.</source>
        <translation>Le flux HLS change d&apos;initialisation, ce que ce programme ne sait pas suivre.</translation>
    </message>
    <message>
        <source>The HLS stream is not a plain playlist of segments.</source>
        <translation>Le flux HLS n&apos;est pas une simple playlist de segments.</translation>
    </message>
</context>
<context>
    <name>HttpChannel</name>
    <message>
        <source>The network library could not be started.</source>
        <translation>La bibliothèque réseau n&apos;a pas pu être initialisée.</translation>
    </message>
    <message>
        <source>The network library could not open a connection handle.</source>
        <translation>La bibliothèque réseau n&apos;a pas pu ouvrir de descripteur de connexion.</translation>
    </message>
    <message>
        <source>The network library cannot add trusted certificates: it needs to be built on OpenSSL.</source>
        <translation>La bibliothèque réseau ne peut pas ajouter de certificats de confiance&#xa0;: elle doit être compilée avec OpenSSL.</translation>
    </message>
    <message>
        <source>The network library could not start the request: %1</source>
        <translation>La bibliothèque réseau n&apos;a pas pu lancer la requête&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1 answered with HTTP status %2%3.</source>
        <translation>%1 a répondu avec le statut HTTP %2%3.</translation>
    </message>
    <message>
        <source>The data received from %1 could not be written: %2</source>
        <translation>Les données reçues de %1 n&apos;ont pas pu être écrites&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 sent nothing for %2 seconds.</source>
        <translation>%1 n&apos;a rien envoyé pendant %2 secondes.</translation>
    </message>
    <message>
        <source>The transfer from %1 broke off after 0 bytes: it resumed at byte %2 instead of %3.</source>
        <translation>Le transfert depuis %1 s&apos;est interrompu après 0 octet&#xa0;: il a repris à l&apos;octet %2 au lieu de %3.</translation>
    </message>
    <message>
        <source>No connection to %1 within %2 seconds.</source>
        <translation>Aucune connexion à %1 en %2 secondes.</translation>
    </message>
    <message>
        <source>The address %1 cannot be requested: %2</source>
        <translation>L&apos;adresse %1 ne peut pas être demandée&#xa0;: %2</translation>
    </message>
    <message>
        <source>Could not connect to %1: %2</source>
        <translation>Impossible de se connecter à %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The secure connection to %1 failed: %2</source>
        <translation>La connexion sécurisée à %1 a échoué&#xa0;: %2</translation>
    </message>
    <message>
        <source>The transfer from %1 broke off after %2 bytes: %3</source>
        <translation>Le transfert depuis %1 s&apos;est interrompu après %2 octets&#xa0;: %3</translation>
    </message>
    <message>
        <source>%1 sent more than the %2 MB that this request may take: it was stopped.</source>
        <translation>%1 a envoyé plus que les %2 Mo que cette requête peut recevoir&#xa0;: elle a été interrompue.</translation>
    </message>
    <message>
        <source>There was not enough memory for the reply from %1.</source>
        <translation>La mémoire a manqué pour la réponse de %1.</translation>
    </message>
    <message>
        <source>The reply from %1 could not be taken in.</source>
        <translation>La réponse de %1 n&apos;a pas pu être reçue.</translation>
    </message>
    <message>
        <source>The client ID goes only to the service&apos;s own hosts over HTTPS, and %1 is not one of them: it was not asked.</source>
        <translation>L&apos;ID client n&apos;est envoyé qu&apos;aux hôtes du service, en HTTPS, et %1 n&apos;en fait pas partie&#xa0;: il n&apos;a pas été interrogé.</translation>
    </message>
    <message>
        <source>%1 sent the body encoded as “%2”, which was not asked for: it was not taken.</source>
        <translation>%1 a envoyé la réponse encodée en «&#xa0;%2&#xa0;», ce qui n&apos;avait pas été demandé&#xa0;: elle n&apos;a pas été acceptée.</translation>
    </message>
    <message>
        <source>%1 sent a compressed body that decodes to more than %2 times its size: it was stopped.</source>
        <translation>%1 a envoyé une réponse compressée qui, décompressée, dépasse %2 fois sa taille&#xa0;: elle a été interrompue.</translation>
    </message>
    <message>
        <source>%1 sent only %2 bytes in %3 seconds, fewer than %4 a second: the transfer stalled.</source>
        <translation>%1 n&apos;a envoyé que %2 octets en %3 secondes, moins de %4 par seconde&#xa0;: le transfert est au point mort.</translation>
    </message>
    <message>
        <source>The proxy refused the user name and password set for it (HTTP status 407): %1 could not be reached.</source>
        <translation>Le proxy a refusé le nom d&apos;utilisateur et le mot de passe indiqués pour lui (statut HTTP 407)&#xa0;: %1 n&apos;a pas pu être joint.</translation>
    </message>
    <message>
        <source>The proxy asks for a user name and password (HTTP status 407): %1 could not be reached.</source>
        <translation>Le proxy demande un nom d&apos;utilisateur et un mot de passe (statut HTTP 407)&#xa0;: %1 n&apos;a pas pu être joint.</translation>
    </message>
    <message>
        <source>The proxy refused the connection to %1 with HTTP status %2.</source>
        <translation>Le proxy a refusé la connexion à %1 avec le statut HTTP %2.</translation>
    </message>
    <message>
        <source>%1 sent a header line that is too long to read.</source>
        <translation>%1 a envoyé une ligne d&apos;en-tête trop longue pour être lue.</translation>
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
        <translation>Volume</translation>
    </message>
    <message>
        <source>Elapsed time</source>
        <translation>Temps écoulé</translation>
    </message>
    <message>
        <source>Total time</source>
        <translation>Durée totale</translation>
    </message>
    <message>
        <source>No sound output: listening is off.</source>
        <translation>Aucune sortie audio&#xa0;: l&apos;écoute est désactivée.</translation>
    </message>
    <message>
        <source>File not found!</source>
        <translation>Fichier introuvable&#xa0;!</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Écouter</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Mettre en pause</translation>
    </message>
    <message>
        <source>Go on listening</source>
        <translation>Reprendre l&apos;écoute</translation>
    </message>
    <message>
        <source>Go &amp;On Listening</source>
        <translation>&amp;Reprendre l&apos;écoute</translation>
    </message>
    <message>
        <source>&amp;Pause Listening</source>
        <translation>Mettre l&apos;écoute en &amp;pause</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tracks found</source>
        <translation>Titres trouvés</translation>
    </message>
    <message>
        <source>Download Folder:</source>
        <translation>Enregistrer dans&#xa0;:</translation>
    </message>
    <message>
        <source>Downloads in the list</source>
        <translation>Téléchargements dans la liste</translation>
    </message>
    <message>
        <source>Finished downloads</source>
        <translation>Téléchargements terminés</translation>
    </message>
    <message>
        <source>&amp;Downloader</source>
        <translation>&amp;Programme</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>Para&amp;mètres</translation>
    </message>
    <message>
        <source>Search &amp;results limit</source>
        <translation>Limite de &amp;résultats</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>Show &amp;Image</source>
        <translation>Afficher l&apos;&amp;image</translation>
    </message>
    <message>
        <source>&amp;Minimize to Tray</source>
        <translation>Réduire dans la &amp;zone de notification</translation>
    </message>
    <message>
        <source>&amp;Notify on finished download</source>
        <translation>&amp;Notifier à la fin d&apos;un téléchargement</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Recherche</translation>
    </message>
    <message>
        <source>Words to search for, or the address of a track, a playlist or a profile</source>
        <translation>Mots à rechercher, ou l&apos;adresse d&apos;un titre, d&apos;une playlist ou d&apos;un profil</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>Résultats de la recherche</translation>
    </message>
    <message>
        <source>The tracks the last search found</source>
        <translation>Les titres trouvés par la dernière recherche</translation>
    </message>
    <message>
        <source>Artwork</source>
        <translation>Pochette</translation>
    </message>
    <message>
        <source>The artwork of the selected track</source>
        <translation>La pochette du titre sélectionné</translation>
    </message>
    <message>
        <source>Download folder</source>
        <translation>Dossier de téléchargement</translation>
    </message>
    <message>
        <source>The folder the tracks are saved in</source>
        <translation>Le dossier où les titres sont enregistrés</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Téléchargements</translation>
    </message>
    <message>
        <source>The tracks being saved, with their status and progress</source>
        <translation>Les titres en cours d&apos;enregistrement, avec leur état et leur progression</translation>
    </message>
    <message>
        <source>Filter results</source>
        <translation>Filtrer les résultats</translation>
    </message>
    <message>
        <source>Shows only the results whose artist or title holds these words</source>
        <translation>N&apos;affiche que les résultats dont l&apos;artiste ou le titre contient ces mots</translation>
    </message>
    <message>
        <source>Filter by artist or title</source>
        <translation>Filtrer par artiste ou titre</translation>
    </message>
    <message>
        <source>&amp;Volume</source>
        <translation>&amp;Volume</translation>
    </message>
    <message>
        <source>&amp;No limit</source>
        <translation>&amp;Sans limite</translation>
    </message>
    <message>
        <source>&amp;500 Results</source>
        <translation>&amp;500 résultats</translation>
    </message>
    <message>
        <source>&amp;200 Results</source>
        <translation>&amp;200 résultats</translation>
    </message>
    <message>
        <source>&amp;100 Results</source>
        <translation>&amp;100 résultats</translation>
    </message>
    <message>
        <source>5&amp;0 Results</source>
        <translation>5&amp;0 résultats</translation>
    </message>
</context>
<context>
    <name>Mp3Conversion</name>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>Le fichier ne peut pas être lu&#xa0;: %1</translation>
    </message>
    <message>
        <source>The room asked for the tags is too large.</source>
        <translation>L&apos;espace demandé pour les tags est trop grand.</translation>
    </message>
    <message>
        <source>The audio has more than two channels.</source>
        <translation>L&apos;audio a plus de deux canaux.</translation>
    </message>
    <message>
        <source>The MP3 encoder cannot start.</source>
        <translation>L&apos;encodeur MP3 ne peut pas démarrer.</translation>
    </message>
    <message>
        <source>The MP3 encoder failed.</source>
        <translation>L&apos;encodeur MP3 a échoué.</translation>
    </message>
    <message>
        <source>The file holds no sound.</source>
        <translation>Le fichier ne contient aucun son.</translation>
    </message>
</context>
<context>
    <name>Mp4FileIndex</name>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>Le fichier ne peut pas être lu&#xa0;: %1</translation>
    </message>
    <message>
        <source>The MP4 file is cut short.</source>
        <translation>Le fichier MP4 est tronqué.</translation>
    </message>
    <message>
        <source>The file is no MP4 audio.</source>
        <translation>Le fichier n&apos;est pas de l&apos;audio MP4.</translation>
    </message>
    <message>
        <source>The MP4 file&apos;s index is too large.</source>
        <translation>L&apos;index du fichier MP4 est trop grand.</translation>
    </message>
    <message>
        <source>The MP4 file holds two movies.</source>
        <translation>Le fichier MP4 contient deux boîtes movie.</translation>
    </message>
    <message>
        <source>The MP4 fragments come without their movie.</source>
        <translation>Les fragments MP4 arrivent sans leur boîte movie.</translation>
    </message>
    <message>
        <source>The fragments of the MP4 audio do not follow each other.</source>
        <translation>Les fragments de l&apos;audio MP4 ne se suivent pas.</translation>
    </message>
    <message>
        <source>The MP4 file holds no audio.</source>
        <translation>Le fichier MP4 ne contient pas d&apos;audio.</translation>
    </message>
</context>
<context>
    <name>Mp4Remux</name>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>Le fichier ne peut pas être lu&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>Mp4StreamReader</name>
    <message>
        <source>The stream is no MP4 audio.</source>
        <translation>Le flux n&apos;est pas de l&apos;audio MP4.</translation>
    </message>
    <message>
        <source>The MP4 audio comes before its index, which a stream cannot play.</source>
        <translation>L&apos;audio MP4 précède son index, ce qu&apos;un flux ne peut pas lire.</translation>
    </message>
    <message>
        <source>The MP4 audio&apos;s index is too large.</source>
        <translation>L&apos;index de l&apos;audio MP4 est trop grand.</translation>
    </message>
    <message>
        <source>The MP4 fragments come without their movie.</source>
        <translation>Les fragments MP4 arrivent sans leur boîte movie.</translation>
    </message>
    <message>
        <source>The MP4 audio&apos;s frames are not where its index says.</source>
        <translation>Les trames de l&apos;audio MP4 ne sont pas là où l&apos;indique son index.</translation>
    </message>
</context>
<context>
    <name>Mp4Track</name>
    <message>
        <source>The MP4 audio&apos;s index cannot be read.</source>
        <translation>L&apos;index de l&apos;audio MP4 ne peut pas être lu.</translation>
    </message>
    <message>
        <source>The MP4 file holds no AAC audio.</source>
        <translation>Le fichier MP4 ne contient pas d&apos;audio AAC.</translation>
    </message>
    <message>
        <source>A fragment of the MP4 audio cannot be read.</source>
        <translation>Un fragment de l&apos;audio MP4 ne peut pas être lu.</translation>
    </message>
    <message>
        <source>The MP4 audio changes its format midway.</source>
        <translation>L&apos;audio MP4 change de format en cours de route.</translation>
    </message>
</context>
<context>
    <name>OutputFile</name>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>%1 n&apos;a pas pu être écrit&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 came out short.</source>
        <translation>%1 est incomplet.</translation>
    </message>
</context>
<context>
    <name>Program</name>
    <message>
        <source>Wavecrate is running for this download list (process %1): the addresses were handed to its window.
</source>
        <translation>Wavecrate est déjà lancé pour cette liste de téléchargements (processus %1)&#xa0;: les adresses ont été transmises à sa fenêtre.
</translation>
    </message>
    <message>
        <source>Wavecrate is fetching into this download list without a window (process %1). Start it again once that run has ended.</source>
        <translation>Wavecrate télécharge sans fenêtre dans cette liste de téléchargements (processus %1). Relancez-le une fois cette exécution terminée.</translation>
    </message>
    <message>
        <source>Wavecrate is already running for this download list, but does not answer (process %1).</source>
        <translation>Wavecrate est déjà lancé pour cette liste de téléchargements, mais ne répond pas (processus %1).</translation>
    </message>
    <message>
        <source>Try &quot;wavecrate --help&quot; for more.
</source>
        <translation>Essayez «&#xa0;wavecrate --help&#xa0;» pour en savoir plus.
</translation>
    </message>
</context>
<context>
    <name>SearchController</name>
    <message>
        <source>Please enter an artist, band or tracks.</source>
        <translation>Veuillez saisir un artiste, un groupe ou des titres.</translation>
    </message>
    <message>
        <source>The search failed. %1</source>
        <translation>La recherche a échoué. %1</translation>
    </message>
    <message>
        <source>The listing failed. %1</source>
        <translation>La récupération de la liste a échoué. %1</translation>
    </message>
    <message>
        <source>The search stopped early; the list may be incomplete. %1</source>
        <translation>La recherche s&apos;est arrêtée avant la fin&#xa0;; la liste est peut-être incomplète. %1</translation>
    </message>
    <message>
        <source>The listing stopped early; the list may be incomplete. %1</source>
        <translation>La récupération de la liste s&apos;est arrêtée avant la fin&#xa0;; la liste est peut-être incomplète. %1</translation>
    </message>
    <message>
        <source>You can only import playlists, profiles and tracks, please try another one.</source>
        <translation>Vous ne pouvez importer que des playlists, des profils et des titres&#xa0;; veuillez essayer une autre adresse.</translation>
    </message>
    <message>
        <source>You can only import tracks, please try another one.</source>
        <translation>Vous ne pouvez importer que des titres&#xa0;; veuillez essayer une autre adresse.</translation>
    </message>
    <message>
        <source>Could not get Details from SoundCloud. Please check if the URL is valid.</source>
        <translation>Impossible d&apos;obtenir les détails depuis SoundCloud. Veuillez vérifier que l&apos;URL est valide.</translation>
    </message>
    <message>
        <source>Could not get Details from SoundCloud. %1</source>
        <translation>Impossible d&apos;obtenir les détails depuis SoundCloud. %1</translation>
    </message>
    <message>
        <source>Could not get Details from SoundCloud: its answer could not be read (%1).</source>
        <translation>Impossible d&apos;obtenir les détails depuis SoundCloud&#xa0;: sa réponse n&apos;a pas pu être lue (%1).</translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) left out: %1</source>
        <translation>
            <numerusform>%n titre écarté&#xa0;: %1</numerusform>
            <numerusform>%n titres écartés&#xa0;: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>The short link %1 leads nowhere. Please check if the URL is valid.</source>
        <translation>Le lien court %1 ne mène nulle part. Veuillez vérifier que l&apos;URL est valide.</translation>
    </message>
    <message>
        <source>The short link %1 leads to %2, which is not a SoundCloud address. It was not followed.</source>
        <translation>Le lien court %1 mène à %2, qui n&apos;est pas une adresse SoundCloud. Il n&apos;a pas été suivi.</translation>
    </message>
    <message numerus="yes">
        <source>%n playlist(s) not listed</source>
        <translation>
            <numerusform>%n playlist non listée</numerusform>
            <numerusform>%n playlists non listées</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Convert URL</source>
        <translation>&amp;Convertir l&apos;URL</translation>
    </message>
    <message>
        <source>&amp;Find Tracks</source>
        <translation>&amp;Rechercher des titres</translation>
    </message>
    <message>
        <source>No tracks found.</source>
        <translation>Aucun titre trouvé.</translation>
    </message>
    <message>
        <source>No tracks listed.</source>
        <translation>Aucun titre listé.</translation>
    </message>
    <message>
        <source>There is no audio that can be saved for this track, please try another one.</source>
        <translation>Ce titre n&apos;a aucun audio enregistrable&#xa0;; veuillez en essayer un autre.</translation>
    </message>
</context>
<context>
    <name>ServiceFailure</name>
    <message>
        <source>%1 The service refused the client ID: set a valid one under Settings → Settings.</source>
        <translation>%1 Le service a refusé l&apos;ID client&#xa0;: indiquez-en un valide dans Paramètres → Paramètres.</translation>
    </message>
    <message>
        <source>%1 The service asks for fewer requests: try again in a minute.</source>
        <translation>%1 Le service demande moins de requêtes&#xa0;: réessayez dans une minute.</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Type de données non valide pour «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>The settings could not be read from %1.</source>
        <translation>Les paramètres n&apos;ont pas pu être lus depuis %1.</translation>
    </message>
    <message numerus="yes">
        <source>The value of &apos;%1&apos; is longer than %n characters</source>
        <translation>
            <numerusform>La valeur de «&#xa0;%1&#xa0;» dépasse %n caractère</numerusform>
            <numerusform>La valeur de «&#xa0;%1&#xa0;» dépasse %n caractères</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid value for &apos;%1&apos;</source>
        <translation>Valeur non valide pour «&#xa0;%1&#xa0;»</translation>
    </message>
</context>
<context>
    <name>SleepInhibitor</name>
    <message>
        <source>Downloading</source>
        <translation>En cours</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>Search progress</source>
        <translation>Progression de la recherche</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>Débit de téléchargement</translation>
    </message>
    <message>
        <source>Time remaining</source>
        <translation>Temps restant</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>%1 Remaining</source>
        <translation>Reste %1</translation>
    </message>
    <message>
        <source>The download speed limit; a click opens the settings</source>
        <translation>La limite de débit&#xa0;; un clic ouvre les paramètres</translation>
    </message>
    <message>
        <source>Download speed limit</source>
        <translation>Limite de débit</translation>
    </message>
    <message>
        <source>Limit: %1</source>
        <translation>Limite&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>StreamBuffer</name>
    <message>
        <source>The listening buffer is full.</source>
        <translation>La mémoire tampon d&apos;écoute est pleine.</translation>
    </message>
</context>
<context>
    <name>StreamLocator</name>
    <message>
        <source>The service&apos;s answer for the stream could not be read: %1</source>
        <translation>La réponse du service pour le flux n&apos;a pas pu être lue&#xa0;: %1</translation>
    </message>
    <message>
        <source>The service gave no stream address.</source>
        <translation>Le service n&apos;a fourni aucune adresse de flux.</translation>
    </message>
</context>
<context>
    <name>TerminalRun</name>
    <message>
        <source>The settings could not all be read: %1</source>
        <translation>Les paramètres n&apos;ont pas tous pu être lus&#xa0;: %1</translation>
    </message>
    <message>
        <source>Listing %1</source>
        <translation>Listage de %1</translation>
    </message>
    <message>
        <source>Checking %1</source>
        <translation>Vérification de %1</translation>
    </message>
    <message>
        <source>Failed %1: %2</source>
        <translation>Échec de %1&#xa0;: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n new track(s)</source>
        <translation>
            <numerusform>%1&#xa0;: %n nouveau titre</numerusform>
            <numerusform>%1&#xa0;: %n nouveaux titres</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. The work files are kept: the next run goes on from them.</source>
        <translation>Arrêté. Les fichiers de travail sont conservés&#xa0;: la prochaine exécution reprendra à partir d&apos;eux.</translation>
    </message>
    <message>
        <source>only a track, a playlist, a profile or a profile&apos;s likes can be fetched.</source>
        <translation>seuls un titre, une playlist, un profil ou les J&apos;aime d&apos;un profil peuvent être téléchargés.</translation>
    </message>
    <message>
        <source>the short link leads nowhere.</source>
        <translation>le lien court ne mène nulle part.</translation>
    </message>
    <message>
        <source>the short link leads to %1, which is no SoundCloud address; it was not followed.</source>
        <translation>le lien court mène à %1, qui n&apos;est pas une adresse SoundCloud&#xa0;; il n&apos;a pas été suivi.</translation>
    </message>
    <message>
        <source>the short link could not be followed.</source>
        <translation>le lien court n&apos;a pas pu être suivi.</translation>
    </message>
    <message>
        <source>it names no track, playlist or profile.</source>
        <translation>elle ne désigne aucun titre, aucune playlist ni aucun profil.</translation>
    </message>
    <message>
        <source>the service&apos;s answer could not be read: %1</source>
        <translation>la réponse du service n&apos;a pas pu être lue&#xa0;: %1</translation>
    </message>
    <message>
        <source>not found. Please check the address.</source>
        <translation>introuvable. Veuillez vérifier l&apos;adresse.</translation>
    </message>
    <message numerus="yes">
        <source>%n liked playlist(s) not opened</source>
        <translation>
            <numerusform>%n playlist aimée non ouverte</numerusform>
            <numerusform>%n playlists aimées non ouvertes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) listed</source>
        <translation>
            <numerusform>%n titre listé</numerusform>
            <numerusform>%n titres listés</numerusform>
        </translation>
    </message>
    <message>
        <source>left out: %1</source>
        <translation>écartés&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Failed %1: the listing stopped early, %2</source>
        <translation>Échec de %1&#xa0;: la récupération de la liste s&apos;est arrêtée avant la fin, %2</translation>
    </message>
    <message>
        <source>Failed %1: it offers no audio that can be saved.</source>
        <translation>Échec de %1&#xa0;: aucun audio enregistrable n&apos;est proposé.</translation>
    </message>
    <message>
        <source>Skipped %1: downloaded before</source>
        <translation>Ignoré&#xa0;: %1 (déjà téléchargé)</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>Enregistré&#xa0;: %1</translation>
    </message>
    <message>
        <source>Saved %1 (%2)</source>
        <translation>Enregistré&#xa0;: %1 (%2)</translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) saved</source>
        <translation>
            <numerusform>%n titre enregistré</numerusform>
            <numerusform>%n titres enregistrés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n downloaded before</source>
        <translation>
            <numerusform>%n déjà téléchargé</numerusform>
            <numerusform>%n déjà téléchargés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n en échec</numerusform>
            <numerusform>%n en échec</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n address(es) not listed in full</source>
        <translation>
            <numerusform>%n adresse non listée en entier</numerusform>
            <numerusform>%n adresses non listées en entier</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to fetch.</source>
        <translation>Rien à télécharger.</translation>
    </message>
    <message>
        <source>Done: %1.</source>
        <translation>Terminé&#xa0;: %1.</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>Listing: %1 of %2</source>
        <translation>Listage&#xa0;: %1 sur %2</translation>
    </message>
    <message>
        <source>Listing…</source>
        <translation>Listage…</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>About Wavecrate</source>
        <translation>À propos de Wavecrate</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version&#xa0;:</translation>
    </message>
    <message>
        <source>Copyright:</source>
        <translation>Copyright&#xa0;:</translation>
    </message>
    <message>
        <source>Copyright © 2026 Nordvane, written by Tessaly Lindqvist</source>
        <translation>Copyright © 2026 Nordvane, écrit par Tessaly Lindqvist</translation>
    </message>
    <message>
        <source>Info:</source>
        <translation>Infos&#xa0;:</translation>
    </message>
    <message>
        <source>Wavecrate is free to use, without limitations. Would you like an edition with your own company name and logo? Write to info@nordvane.com. And if you like Wavecrate, please like Nordvane on Facebook!</source>
        <translation>Wavecrate est gratuit et sans limitations. Vous souhaitez une édition au nom et avec le logo de votre entreprise&#xa0;? Écrivez à info@nordvane.com. Et si vous aimez Wavecrate, mettez un J&apos;aime à Nordvane sur Facebook&#xa0;!</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
</context>
<context>
    <name>TfrmFollowing</name>
    <message>
        <source>Following</source>
        <translation>Éléments suivis</translation>
    </message>
    <message>
        <source>The new tracks of what you follow are added to the downloads by themselves. Unfollowing keeps the files.</source>
        <translation>Les nouveaux titres de ce que vous suivez sont ajoutés d&apos;eux-mêmes aux téléchargements. Ne plus suivre conserve les fichiers.</translation>
    </message>
    <message>
        <source>Followed addresses</source>
        <translation>Adresses suivies</translation>
    </message>
    <message>
        <source>Check &amp;Now</source>
        <translation>&amp;Vérifier maintenant</translation>
    </message>
    <message>
        <source>&amp;Unfollow</source>
        <translation>&amp;Ne plus suivre</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>There are running downloads. Are you sure you want to exit?</source>
        <translation>Des téléchargements sont en cours. Voulez-vous vraiment quitter&#xa0;?</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Les paramètres n&apos;ont pas pu être enregistrés dans %1.</translation>
    </message>
    <message>
        <source>The download folder %1 does not exist.</source>
        <translation>Le dossier de téléchargement %1 n&apos;existe pas.</translation>
    </message>
</context>
<context>
    <name>TfrmSettings</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Wavecrate Settings</source>
        <translation>Paramètres de Wavecrate</translation>
    </message>
    <message>
        <source> Common: </source>
        <translation> Général&#xa0;: </translation>
    </message>
    <message>
        <source>You can change the useragent if you encounter problems with the downloader. Only change this if you know what it is for, if you change it the downloader might not work as expected!</source>
        <translation>Vous pouvez modifier l&apos;agent utilisateur si vous rencontrez des problèmes de téléchargement. Ne le modifiez que si vous savez à quoi il sert&#xa0;: sinon, le programme risque de ne pas fonctionner comme prévu&#xa0;!</translation>
    </message>
    <message>
        <source> Useragent: </source>
        <translation> Agent utilisateur&#xa0;: </translation>
    </message>
    <message>
        <source> SoundCloud: </source>
        <translation> SoundCloud&#xa0;: </translation>
    </message>
    <message>
        <source>Only change the SoundCloud Client-id if you have problems, and you know what the Client-id is and where to get it. If you enter a invalid Client-id the application might not work as expected!</source>
        <translation>Ne modifiez l&apos;ID client SoundCloud qu&apos;en cas de problème, et seulement si vous savez ce qu&apos;est l&apos;ID client et où l&apos;obtenir. Avec un ID client non valide, le programme risque de ne pas fonctionner comme prévu&#xa0;!</translation>
    </message>
    <message>
        <source> SoundCloud Client-id: </source>
        <translation> ID client SoundCloud&#xa0;: </translation>
    </message>
    <message>
        <source> Download Speed Limit: </source>
        <translation> Limite de débit&#xa0;: </translation>
    </message>
    <message>
        <source>You can set a download speed limit to throttle the download speed. This can be usefull if you download a big list of MP3&apos;s, and to prevent the downloader to use all available download speed.</source>
        <translation>Vous pouvez limiter la vitesse de téléchargement. C&apos;est utile si vous téléchargez une longue liste de MP3 et ne voulez pas que le programme utilise toute la bande passante disponible.</translation>
    </message>
    <message>
        <source> Throttle: </source>
        <translation> Limitation&#xa0;: </translation>
    </message>
    <message>
        <source>Settings pages</source>
        <translation>Pages des paramètres</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>A new language takes effect when Wavecrate starts again.</source>
        <translation>Une nouvelle langue prend effet au prochain démarrage de Wavecrate.</translation>
    </message>
    <message>
        <source>Download speed limit</source>
        <translation>Limite de débit</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>Langue du système</translation>
    </message>
    <message>
        <source> File name: </source>
        <translation> Nom du fichier&#xa0;: </translation>
    </message>
    <message>
        <source>%title%, %artist%, %album%, %id%, %date% and %n% (the place in a playlist) are replaced by the track&apos;s own; a &quot;/&quot; makes a folder inside the download folder.</source>
        <translation>%title%, %artist%, %album%, %id%, %date% et %n% (la position dans une playlist) sont remplacés par les informations du titre&#xa0;; un «&#xa0;/&#xa0;» crée un dossier dans le dossier de téléchargement.</translation>
    </message>
    <message>
        <source>A file name needs a name, and its folders stay inside the download folder: no empty folder names, &quot;.&quot; or &quot;..&quot;.</source>
        <translation>Un nom de fichier doit comporter un nom, et ses dossiers restent dans le dossier de téléchargement&#xa0;: pas de noms de dossier vides, ni «&#xa0;.&#xa0;» ni «&#xa0;..&#xa0;».</translation>
    </message>
    <message>
        <source>Example: %1</source>
        <translation>Exemple&#xa0;: %1</translation>
    </message>
    <message>
        <source>User agent</source>
        <translation>Agent utilisateur</translation>
    </message>
    <message>
        <source>&amp;Remember window position</source>
        <translation>&amp;Mémoriser la position de la fenêtre</translation>
    </message>
    <message>
        <source>&amp;Write tags to downloaded files</source>
        <translation>&amp;Écrire les tags dans les fichiers téléchargés</translation>
    </message>
    <message>
        <source>&amp;Language:</source>
        <translation>&amp;Langue&#xa0;:</translation>
    </message>
    <message>
        <source>Client ID</source>
        <translation>ID client</translation>
    </message>
    <message>
        <source> Audio format: </source>
        <translation> Format audio&#xa0;: </translation>
    </message>
    <message>
        <source>A&amp;udio format of new downloads:</source>
        <translation>Format a&amp;udio des nouveaux téléchargements&#xa0;:</translation>
    </message>
    <message>
        <source>Audio format</source>
        <translation>Format audio</translation>
    </message>
    <message>
        <source>&amp;Active</source>
        <translation>Acti&amp;vée</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>MP3 where offered, else AAC (.m4a)</source>
        <translation>MP3 si proposé, sinon AAC (.m4a)</translation>
    </message>
    <message>
        <source>Best quality: AAC 160 kbps (.m4a) where offered</source>
        <translation>Meilleure qualité&#xa0;: AAC 160 kbit/s (.m4a) si proposé</translation>
    </message>
    <message>
        <source>Always MP3 (convert AAC when a track offers no MP3)</source>
        <translation>Toujours MP3 (convertir l&apos;AAC quand un titre n&apos;offre pas de MP3)</translation>
    </message>
    <message>
        <source> Following: </source>
        <translation> Suivi&#xa0;: </translation>
    </message>
    <message>
        <source>Chec&amp;k what you follow every</source>
        <translation>Vé&amp;rifier ce que vous suivez toutes les</translation>
    </message>
    <message>
        <source>Hours between checks of what you follow</source>
        <translation>Heures entre les vérifications de ce que vous suivez</translation>
    </message>
    <message>
        <source> Proxy: </source>
        <translation> Proxy&#xa0;: </translation>
    </message>
    <message>
        <source>How Wavecrate reaches SoundCloud: directly, through the proxy that the system names, or through the one given here.</source>
        <translation>Comment Wavecrate joint SoundCloud&#xa0;: directement, par le proxy qu&apos;indique le système, ou par celui indiqué ici.</translation>
    </message>
    <message>
        <source> Connection: </source>
        <translation> Connexion&#xa0;: </translation>
    </message>
    <message>
        <source>&amp;No proxy</source>
        <translation>&amp;Sans proxy</translation>
    </message>
    <message>
        <source>The &amp;system&apos;s proxy</source>
        <translation>Proxy du s&amp;ystème</translation>
    </message>
    <message>
        <source>The proxy that the environment names: https_proxy or all_proxy, and no_proxy for the hosts reached directly.</source>
        <translation>Le proxy qu&apos;indique l&apos;environnement&#xa0;: https_proxy ou all_proxy, et no_proxy pour les hôtes joints directement.</translation>
    </message>
    <message>
        <source>&amp;This proxy:</source>
        <translation>&amp;Ce proxy&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Host:</source>
        <translation>&amp;Hôte&#xa0;:</translation>
    </message>
    <message>
        <source>Proxy host</source>
        <translation>Hôte du proxy</translation>
    </message>
    <message>
        <source>A proxy needs a host: its name or address.</source>
        <translation>Un proxy a besoin d&apos;un hôte&#xa0;: son nom ou son adresse.</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>&amp;Port&#xa0;:</translation>
    </message>
    <message>
        <source>Proxy port</source>
        <translation>Port du proxy</translation>
    </message>
    <message>
        <source>Us&amp;er:</source>
        <translation>U&amp;tilisateur&#xa0;:</translation>
    </message>
    <message>
        <source>Proxy user</source>
        <translation>Utilisateur du proxy</translation>
    </message>
    <message>
        <source>Passwor&amp;d:</source>
        <translation>Mot &amp;de passe&#xa0;:</translation>
    </message>
    <message>
        <source>Proxy password</source>
        <translation>Mot de passe du proxy</translation>
    </message>
    <message>
        <source>No keyring answers: the password is kept until Wavecrate ends.</source>
        <translation>Aucun trousseau ne répond&#xa0;: le mot de passe est conservé jusqu&apos;à la fermeture de Wavecrate.</translation>
    </message>
    <message>
        <source>only when asked</source>
        <translation>sur demande seulement</translation>
    </message>
    <message numerus="yes">
        <source> hour(s)</source>
        <translation>
            <numerusform> heure</numerusform>
            <numerusform> heures</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TrackListing</name>
    <message>
        <source>The listing stopped at the results limit.</source>
        <translation>La récupération de la liste s&apos;est arrêtée à la limite de résultats.</translation>
    </message>
    <message>
        <source>The listing was stopped.</source>
        <translation>La récupération de la liste a été arrêtée.</translation>
    </message>
    <message>
        <source>The listing stopped: the service named a page again that it had already given.</source>
        <translation>La récupération de la liste s&apos;est arrêtée&#xa0;: le service a de nouveau indiqué une page qu&apos;il avait déjà fournie.</translation>
    </message>
    <message>
        <source>The listing stopped: the service gave a page of tracks that were all listed already.</source>
        <translation>La récupération de la liste s&apos;est arrêtée&#xa0;: le service a fourni une page de titres tous déjà listés.</translation>
    </message>
    <message numerus="yes">
        <source>The listing stopped after %n page(s) of the service&apos;s.</source>
        <translation>
            <numerusform>La récupération de la liste s&apos;est arrêtée après %n page du service.</numerusform>
            <numerusform>La récupération de la liste s&apos;est arrêtée après %n pages du service.</numerusform>
        </translation>
    </message>
    <message>
        <source>The service&apos;s answer could not be read: %1</source>
        <translation>La réponse du service n&apos;a pas pu être lue&#xa0;: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n preview(s) only</source>
        <translation>
            <numerusform>%n extrait seulement</numerusform>
            <numerusform>%n extraits seulement</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n protected</source>
        <translation>
            <numerusform>%n protégé</numerusform>
            <numerusform>%n protégés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n blocked</source>
        <translation>
            <numerusform>%n bloqué</numerusform>
            <numerusform>%n bloqués</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n without audio that can be saved</source>
        <translation>
            <numerusform>%n sans audio enregistrable</numerusform>
            <numerusform>%n sans audio enregistrable</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n streamed from a host not the service&apos;s</source>
        <translation>
            <numerusform>%n diffusé depuis un hôte hors du service</numerusform>
            <numerusform>%n diffusés depuis un hôte hors du service</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unavailable</source>
        <translation>
            <numerusform>%n indisponible</numerusform>
            <numerusform>%n indisponibles</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unreadable</source>
        <translation>
            <numerusform>%n illisible</numerusform>
            <numerusform>%n illisibles</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TrackPlayer</name>
    <message>
        <source>No sound output: listening is off.</source>
        <translation>Aucune sortie audio&#xa0;: l&apos;écoute est désactivée.</translation>
    </message>
    <message>
        <source>This track cannot be listened to: protected or removed.</source>
        <translation>Ce titre ne peut pas être écouté&#xa0;: protégé ou retiré.</translation>
    </message>
    <message>
        <source>The HLS stream changed while it was played.</source>
        <translation>Le flux HLS a changé pendant la lecture.</translation>
    </message>
    <message>
        <source>The audio could not be fetched: %1</source>
        <translation>L&apos;audio n&apos;a pas pu être récupéré&#xa0;: %1</translation>
    </message>
    <message>
        <source>The audio could not be played: the stream holds no MP3 audio.</source>
        <translation>L&apos;audio n&apos;a pas pu être lu&#xa0;: le flux ne contient pas d&apos;audio MP3.</translation>
    </message>
    <message>
        <source>The audio could not be played: %1</source>
        <translation>L&apos;audio n&apos;a pas pu être lu&#xa0;: %1</translation>
    </message>
    <message>
        <source>This track cannot be listened to: it offers no audio that can be played.</source>
        <translation>Ce titre ne peut pas être écouté&#xa0;: il n&apos;offre aucun audio lisible.</translation>
    </message>
</context>
<context>
    <name>TrackResultsModel</name>
    <message>
        <source>ID:</source>
        <translation>ID&#xa0;:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titre&#xa0;:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Description&#xa0;:</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Durée&#xa0;:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Genre&#xa0;:</translation>
    </message>
    <message>
        <source>Likes:</source>
        <translation>J&apos;aime&#xa0;:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Date&#xa0;:</translation>
    </message>
    <message>
        <source>Downloaded before</source>
        <translation>Déjà téléchargé</translation>
    </message>
    <message>
        <source>Downloaded before as %1</source>
        <translation>Déjà téléchargé sous le nom %1</translation>
    </message>
    <message>
        <source>MP3 (from %1)</source>
        <translation>MP3 (depuis %1)</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Artiste&#xa0;:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format&#xa0;:</translation>
    </message>
</context>
<context>
    <name>TrackTagWriter</name>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>Le fichier ne peut pas être lu&#xa0;: %1</translation>
    </message>
    <message>
        <source>The file&apos;s tag is longer than the file.</source>
        <translation>Le tag du fichier est plus long que le fichier.</translation>
    </message>
    <message>
        <source>The tagged copy could not be written: %1</source>
        <translation>La copie avec les tags n&apos;a pas pu être écrite&#xa0;: %1</translation>
    </message>
    <message>
        <source>The tagged copy came out short.</source>
        <translation>La copie avec les tags est incomplète.</translation>
    </message>
    <message>
        <source>The tags could not be written: %1</source>
        <translation>Les tags n&apos;ont pas pu être écrits&#xa0;: %1</translation>
    </message>
    <message>
        <source>The file changed its size while it was tagged.</source>
        <translation>Le fichier a changé de taille pendant l&apos;écriture des tags.</translation>
    </message>
    <message>
        <source>The file is no MP4 audio.</source>
        <translation>Le fichier n&apos;est pas de l&apos;audio MP4.</translation>
    </message>
    <message>
        <source>TagLib could not write the tags into the file.</source>
        <translation>TagLib n&apos;a pas pu écrire les tags dans le fichier.</translation>
    </message>
</context>
<context>
    <name>TransferJob</name>
    <message>
        <source>not downloadable: protected or removed</source>
        <translation>non téléchargeable&#xa0;: protégé ou supprimé</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Le dossier %1 n&apos;a pas pu être créé.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>Le fichier %1 n&apos;a pas pu être créé&#xa0;: %2</translation>
    </message>
    <message>
        <source>The HLS stream changed while it was fetched.</source>
        <translation>Le flux HLS a changé pendant sa récupération.</translation>
    </message>
    <message>
        <source>%1 sent a page (%2) instead of audio.</source>
        <translation>%1 a envoyé une page (%2) au lieu de l&apos;audio.</translation>
    </message>
    <message>
        <source>The disk of %1 has %2 free, and the file needs %3.</source>
        <translation>Le disque de %1 n&apos;a que %2 de libre, et le fichier demande %3.</translation>
    </message>
    <message>
        <source>Trying again in %1 s: %2</source>
        <translation>Nouvel essai dans %1&#xa0;s&#xa0;: %2</translation>
    </message>
    <message>
        <source>The file changed on the server each time it was asked for.</source>
        <translation>Le fichier a changé sur le serveur à chaque demande.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>Le fichier %1 n&apos;a pas pu être écrit&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 sent a page (%2) instead of audio: %3</source>
        <translation>%1 a envoyé une page (%2) au lieu de l&apos;audio&#xa0;: %3</translation>
    </message>
    <message>
        <source>The AAC stream names no initialisation segment.</source>
        <translation>Le flux AAC n&apos;indique aucun segment d&apos;initialisation.</translation>
    </message>
    <message>
        <source>The HLS stream is not one of MP3 segments.</source>
        <translation>Le flux HLS n&apos;est pas fait de segments MP3.</translation>
    </message>
    <message>
        <source>A segment of the HLS stream was empty.</source>
        <translation>Un segment du flux HLS était vide.</translation>
    </message>
    <message>
        <source>The stream goes on past what the track can be (%1); it was stopped.</source>
        <translation>Le flux dépasse la taille que peut avoir le titre (%1)&#xa0;; il a été interrompu.</translation>
    </message>
    <message>
        <source>The server sent an empty body.</source>
        <translation>Le serveur a envoyé une réponse vide.</translation>
    </message>
    <message>
        <source>The body ended after %L1 of %L2 bytes.</source>
        <translation>La réponse s&apos;est arrêtée après %L1 octets sur %L2.</translation>
    </message>
    <message>
        <source>The body ended early, after %L1 bytes.</source>
        <translation>La réponse s&apos;est arrêtée trop tôt, après %L1 octets.</translation>
    </message>
    <message>
        <source>The body ended after %L1 bytes, where the track&apos;s length needs about %L2.</source>
        <translation>La réponse s&apos;est arrêtée après %L1 octets, alors que la durée du titre en demande environ %L2.</translation>
    </message>
    <message>
        <source>%1 sent an empty body instead of audio.</source>
        <translation>%1 a envoyé une réponse vide au lieu de l&apos;audio.</translation>
    </message>
    <message>
        <source>%1 sent an HLS playlist instead of audio.</source>
        <translation>%1 a envoyé une playlist HLS au lieu de l&apos;audio.</translation>
    </message>
    <message>
        <source>%1 sent a page instead of audio.</source>
        <translation>%1 a envoyé une page au lieu de l&apos;audio.</translation>
    </message>
    <message>
        <source>%1 sent JSON instead of audio.</source>
        <translation>%1 a envoyé du JSON au lieu de l&apos;audio.</translation>
    </message>
    <message>
        <source>%1 sent compressed data instead of audio.</source>
        <translation>%1 a envoyé des données compressées au lieu de l&apos;audio.</translation>
    </message>
    <message>
        <source>%1 sent something that is no AAC audio.</source>
        <translation>%1 a envoyé quelque chose qui n&apos;est pas de l&apos;audio AAC.</translation>
    </message>
    <message>
        <source>%1 sent something that is no MP3 audio.</source>
        <translation>%1 a envoyé quelque chose qui n&apos;est pas de l&apos;audio MP3.</translation>
    </message>
</context>
</TS>
