<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>AacFrameDecoder</name>
    <message>
        <source>The AAC audio cannot be decoded: %1</source>
        <translation>No se puede decodificar el audio AAC: %1</translation>
    </message>
    <message>
        <source>no AAC decoder</source>
        <translation>no hay decodificador AAC</translation>
    </message>
</context>
<context>
    <name>AudioSink</name>
    <message>
        <source>The sound output could not be opened.</source>
        <translation>No se pudo abrir la salida de sonido.</translation>
    </message>
    <message>
        <source>The sound output failed.</source>
        <translation>La salida de sonido ha fallado.</translation>
    </message>
</context>
<context>
    <name>ByteUnits</name>
    <message>
        <source>bytes</source>
        <translation>bytes</translation>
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
        <translation>bits</translation>
    </message>
    <message>
        <source>Kbps</source>
        <translation>Kbps</translation>
    </message>
    <message>
        <source>Mbps</source>
        <translation>Mbps</translation>
    </message>
    <message>
        <source>Gbps</source>
        <translation>Gbps</translation>
    </message>
    <message>
        <source>Tbps</source>
        <translation>Tbps</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>--folder needs the folder to save into.</source>
        <translation>--folder necesita la carpeta donde guardar.</translation>
    </message>
    <message>
        <source>%1 needs a value.</source>
        <translation>%1 necesita un valor.</translation>
    </message>
    <message>
        <source>Unknown option %1.</source>
        <translation>Opción %1 desconocida.</translation>
    </message>
    <message>
        <source>%1 is not the web address of a track, a playlist or a profile.</source>
        <translation>%1 no es la dirección web de una pista, una lista de reproducción o un perfil.</translation>
    </message>
    <message>
        <source>--no-window needs --download and the addresses to fetch, --follow or --check-followed.</source>
        <translation>--no-window necesita --download y las direcciones que descargar, --follow o --check-followed.</translation>
    </message>
    <message>
        <source>--download needs the address of what to download.</source>
        <translation>--download necesita la dirección de lo que se va a descargar.</translation>
    </message>
    <message>
        <source>--follow needs the address of what to follow.</source>
        <translation>--follow necesita la dirección de lo que se va a seguir.</translation>
    </message>
    <message>
        <source>--follow fetches the tracks by itself: it goes without --download.</source>
        <translation>--follow descarga las pistas por sí mismo: se usa sin --download.</translation>
    </message>
    <message>
        <source>--check-followed checks what is followed: it takes no address without --follow.</source>
        <translation>--check-followed revisa lo que se sigue: no admite direcciones sin --follow.</translation>
    </message>
    <message>
        <source>--folder goes with --no-window.</source>
        <translation>--folder se usa con --no-window.</translation>
    </message>
    <message>
        <source>Usage: wavecrate [--download | --follow] [ADDRESS...]
       wavecrate --check-followed
       wavecrate --no-window --download ADDRESS... [--folder FOLDER]
       wavecrate --no-window [--follow ADDRESS...] [--check-followed]
                 [--folder FOLDER]
</source>
        <translation>Uso: wavecrate [--download | --follow] [DIRECCIÓN...]
     wavecrate --check-followed
     wavecrate --no-window --download DIRECCIÓN... [--folder CARPETA]
     wavecrate --no-window [--follow DIRECCIÓN...] [--check-followed]
               [--folder CARPETA]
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
        <translation>     wavecrate --help | --version

Busca pistas en el catálogo de SoundCloud y las guarda como archivos MP3 o AAC.
Sin argumentos abre su ventana: las búsquedas, las descargas y la
configuración se hacen allí. Cada DIRECCIÓN, la dirección web de una pista,
una lista de reproducción o un álbum, un perfil o sus Me gusta, se muestra
en la ventana como si se hubiera pegado en su cuadro de búsqueda. Un
Wavecrate que ya esté en marcha para la misma lista de descargas las recibe.

Opciones:
      --download       Añadir también cada pista listada a la lista de
                       descargas.
      --follow         Seguir cada DIRECCIÓN, una lista de reproducción, un
                       perfil o sus Me gusta: se descargan sus pistas y, a
                       partir de entonces, las nuevas, al iniciar y cada
                       pocas horas.
      --check-followed Buscar ahora pistas nuevas en todo lo que se sigue.
      --no-window      No abrir ninguna ventana ni necesitar pantalla: con
                       --download, --follow o --check-followed, descargar
                       las pistas, mostrar el progreso y terminar al acabar.
      --folder CARPETA Con --no-window, guardar en CARPETA en esta ejecución.
  -h, --help           Mostrar esta ayuda y terminar.
  -v, --version        Mostrar la versión y terminar.

Estado de salida: 0 si cada pista listada está en la carpeta o ya se había
descargado (o si se entregaron las direcciones), 1 si no se pudo descargar
una pista, 2 si la línea de órdenes es incorrecta, 130 si se interrumpió.
</translation>
    </message>
</context>
<context>
    <name>CommandTable</name>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Configuración</translation>
    </message>
    <message>
        <source>&amp;Add to Downloads</source>
        <translation>&amp;Descargar</translation>
    </message>
    <message>
        <source>Download A&amp;gain</source>
        <translation>Descargar de &amp;nuevo</translation>
    </message>
    <message>
        <source>&amp;Find Tracks</source>
        <translation>&amp;Buscar pistas</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>&amp;Seleccionar todo</translation>
    </message>
    <message>
        <source>Select &amp;None</source>
        <translation>Deseleccionar &amp;todo</translation>
    </message>
    <message>
        <source>Select F&amp;older</source>
        <translation>&amp;Elegir carpeta</translation>
    </message>
    <message>
        <source>&amp;Pause</source>
        <translation>&amp;Pausar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Iniciar</translation>
    </message>
    <message>
        <source>Res&amp;tart</source>
        <translation>&amp;Reiniciar</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Quitar</translation>
    </message>
    <message>
        <source>&amp;Open File</source>
        <translation>&amp;Abrir archivo</translation>
    </message>
    <message>
        <source>Show &amp;in Folder</source>
        <translation>&amp;Mostrar en la carpeta</translation>
    </message>
    <message>
        <source>Start &amp;All</source>
        <translation>Iniciar &amp;todas</translation>
    </message>
    <message>
        <source>Retry &amp;Failed</source>
        <translation>Reintentar las &amp;fallidas</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>Cambiar &amp;nombre</translation>
    </message>
    <message>
        <source>&amp;About Wavecrate</source>
        <translation>&amp;Acerca de Wavecrate</translation>
    </message>
    <message>
        <source>&amp;Website</source>
        <translation>&amp;Sitio web</translation>
    </message>
    <message>
        <source>&amp;Restore..</source>
        <translation>&amp;Restaurar..</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>&amp;Vaciar la lista</translation>
    </message>
    <message>
        <source>Clear Fi&amp;nished</source>
        <translation>Quitar las t&amp;erminadas</translation>
    </message>
    <message>
        <source>&amp;Facebook</source>
        <translation>&amp;Facebook</translation>
    </message>
    <message>
        <source>Cancel &amp;all downloads</source>
        <translation>Cancelar &amp;todas las descargas</translation>
    </message>
    <message>
        <source>E&amp;xit Wavecrate..</source>
        <translation>&amp;Salir de Wavecrate..</translation>
    </message>
    <message>
        <source>Open Download Fold&amp;er</source>
        <translation>&amp;Abrir la carpeta de descargas</translation>
    </message>
    <message>
        <source>&amp;Listen</source>
        <translation>&amp;Escuchar</translation>
    </message>
    <message>
        <source>Follo&amp;w</source>
        <translation>Se&amp;guir</translation>
    </message>
    <message>
        <source>Follo&amp;wing…</source>
        <translation>S&amp;iguiendo…</translation>
    </message>
</context>
<context>
    <name>DownloadController</name>
    <message>
        <source>A download failed. %1</source>
        <translation>Ha fallado una descarga. %1</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Nombre de archivo</translation>
    </message>
    <message>
        <source>This filename is already used, please choose another filename.</source>
        <translation>Este nombre de archivo ya está en uso; elija otro, por favor.</translation>
    </message>
    <message>
        <source>The file could not be renamed: %1</source>
        <translation>No se pudo cambiar el nombre del archivo: %1</translation>
    </message>
    <message>
        <source>File not found!</source>
        <translation>¡Archivo no encontrado!</translation>
    </message>
    <message>
        <source>%1 has been downloaded.</source>
        <translation>Se ha descargado %1.</translation>
    </message>
    <message>
        <source>Downloads done: %1 of %2</source>
        <translation>Descargas terminadas: %1 de %2</translation>
    </message>
    <message>
        <source>Left to fetch: %1</source>
        <translation>Falta por descargar: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) left out: downloaded before. &quot;Download Again&quot; adds them.</source>
        <translation>
            <numerusform>%n pista omitida: ya descargada. «Descargar de nuevo» la añade.</numerusform>
            <numerusform>%n pistas omitidas: ya descargadas. «Descargar de nuevo» las añade.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear %n row(s), %1?</source>
        <translation>
            <numerusform>¿Quitar %n fila, %1?</numerusform>
            <numerusform>¿Quitar %n filas, %1?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them not finished</source>
        <translation>
            <numerusform>%n de ellas sin terminar</numerusform>
            <numerusform>%n de ellas sin terminar</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear %n unfinished row(s)?</source>
        <translation>
            <numerusform>¿Quitar %n fila sin terminar?</numerusform>
            <numerusform>¿Quitar %n filas sin terminar?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n fallida</numerusform>
            <numerusform>%n fallidas</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 could not be downloaded: %2</source>
        <translation>No se pudo descargar %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n download(s) failed</source>
        <translation>
            <numerusform>Ha fallado %n descarga</numerusform>
            <numerusform>Han fallado %n descargas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) downloaded</source>
        <translation>
            <numerusform>%n pista descargada</numerusform>
            <numerusform>%n pistas descargadas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n fallida</numerusform>
            <numerusform>, %n fallidas</numerusform>
        </translation>
    </message>
    <message>
        <source>Downloads paused: %1</source>
        <translation>Descargas en pausa: %1</translation>
    </message>
</context>
<context>
    <name>DownloadFiles</name>
    <message>
        <source>no file descriptor is left</source>
        <translation>no quedan descriptores de archivo libres</translation>
    </message>
    <message>
        <source>a file of that name exists</source>
        <translation>ya existe un archivo con ese nombre</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>el disco está lleno</translation>
    </message>
</context>
<context>
    <name>DownloadKeeper</name>
    <message>
        <source>This download was refused when the list was read back: %1.</source>
        <translation>Esta descarga se rechazó al volver a leer la lista: %1.</translation>
    </message>
</context>
<context>
    <name>DownloadListModel</name>
    <message>
        <source>Waiting</source>
        <translation>En espera</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pausa</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Descargando</translation>
    </message>
    <message>
        <source>Finished!</source>
        <translation>¡Terminada!</translation>
    </message>
    <message>
        <source>Error!</source>
        <translation>¡Error!</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>Cancelada</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>N/D</translation>
    </message>
    <message>
        <source>Filename:</source>
        <translation>Nombre de archivo:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Estado:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Tamaño:</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Progreso:</translation>
    </message>
</context>
<context>
    <name>DownloadQueue</name>
    <message>
        <source>No download folder is set.</source>
        <translation>No se ha establecido ninguna carpeta de descargas.</translation>
    </message>
    <message>
        <source>The download folder %1 does not exist.</source>
        <translation>La carpeta de descargas %1 no existe.</translation>
    </message>
    <message>
        <source>The download folder %1 cannot be written to.</source>
        <translation>No se puede escribir en la carpeta de descargas %1.</translation>
    </message>
</context>
<context>
    <name>DownloadStore</name>
    <message>
        <source>The download list was saved by a newer version of Wavecrate, so it starts empty. The file was kept as %1.</source>
        <translation>La lista de descargas se guardó con una versión más reciente de Wavecrate, así que empieza vacía. El archivo se conservó como %1.</translation>
    </message>
    <message>
        <source>The download list could not be read, so it starts empty. The damaged file was kept as %1.</source>
        <translation>No se pudo leer la lista de descargas, así que empieza vacía. El archivo dañado se conservó como %1.</translation>
    </message>
    <message>
        <source>The download list will not be kept after Wavecrate closes: %1 cannot be written.</source>
        <translation>La lista de descargas no se conservará al cerrar Wavecrate: no se puede escribir en %1.</translation>
    </message>
    <message>
        <source>The download list cannot be saved: the disk is full. Wavecrate keeps the changes and saves them once it can.</source>
        <translation>No se puede guardar la lista de descargas: el disco está lleno. Wavecrate conserva los cambios y los guarda en cuanto pueda.</translation>
    </message>
    <message>
        <source>The download list cannot be saved (%1). Wavecrate keeps the changes and saves them once it can.</source>
        <translation>No se puede guardar la lista de descargas (%1). Wavecrate conserva los cambios y los guarda en cuanto pueda.</translation>
    </message>
</context>
<context>
    <name>FileFinisher</name>
    <message>
        <source>%1 is no JPEG or PNG picture.</source>
        <translation>%1 no es una imagen JPEG ni PNG.</translation>
    </message>
    <message>
        <source>The file has no cover: %1</source>
        <translation>El archivo no tiene portada: %1</translation>
    </message>
    <message>
        <source>The tags of %1 could not be written: %2</source>
        <translation>No se pudieron escribir las etiquetas de %1: %2</translation>
    </message>
    <message>
        <source>The file %1 could not be named %2: %3. It is kept whole; start the row again to name it.</source>
        <translation>No se pudo cambiar el nombre del archivo %1 a %2: %3. Se conserva completo; inicie la fila de nuevo para darle el nombre.</translation>
    </message>
    <message>
        <source>The file %1 could not be named %2: %3. It is gone with its folder; start the row again to fetch it.</source>
        <translation>No se pudo cambiar el nombre del archivo %1 a %2: %3. Desapareció con su carpeta; inicie la fila de nuevo para descargarlo.</translation>
    </message>
    <message>
        <source>The AAC stream could not be written as an .m4a file: %1</source>
        <translation>No se pudo escribir el flujo AAC como archivo .m4a: %1</translation>
    </message>
    <message>
        <source>The AAC stream could not be converted into an MP3: %1</source>
        <translation>No se pudo convertir el flujo AAC a MP3: %1</translation>
    </message>
</context>
<context>
    <name>FollowCheck</name>
    <message>
        <source>Only the address of a playlist, of a profile or of a profile&apos;s likes can be followed.</source>
        <translation>Solo se puede seguir la dirección de una lista de reproducción, de un perfil o de los Me gusta de un perfil.</translation>
    </message>
    <message>
        <source>A short link cannot be followed: open it, and follow what it lists.</source>
        <translation>No se puede seguir un enlace corto: ábralo y siga lo que muestra.</translation>
    </message>
    <message>
        <source>Of a profile&apos;s pages, only its tracks and its likes can be followed.</source>
        <translation>De las páginas de un perfil, solo se pueden seguir sus pistas y sus Me gusta.</translation>
    </message>
    <message>
        <source>The address names a track: follow its playlist or its artist instead.</source>
        <translation>La dirección indica una pista: siga en su lugar su lista de reproducción o su artista.</translation>
    </message>
    <message>
        <source>The address names neither a playlist nor a profile.</source>
        <translation>La dirección no indica ni una lista de reproducción ni un perfil.</translation>
    </message>
</context>
<context>
    <name>FollowController</name>
    <message>
        <source>Checking %1 for new tracks…</source>
        <translation>Buscando pistas nuevas en %1…</translation>
    </message>
    <message>
        <source>%1 cannot be followed: %2</source>
        <translation>No se puede seguir %1: %2</translation>
    </message>
    <message>
        <source>No longer followed. Its files stay where they are.</source>
        <translation>Ya no se sigue. Sus archivos se quedan donde están.</translation>
    </message>
    <message>
        <source>The check of %1 failed: %2 It is tried again at the next check.</source>
        <translation>La revisión de %1 falló: %2 Se volverá a intentar en la próxima revisión.</translation>
    </message>
    <message>
        <source>No new tracks in what you follow.</source>
        <translation>No hay pistas nuevas en lo que sigue.</translation>
    </message>
</context>
<context>
    <name>FollowListModel</name>
    <message>
        <source>%1&apos;s likes</source>
        <translation>Me gusta de %1</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Lista de reproducción</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Likes</source>
        <translation>Me gusta</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Revisando…</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nunca</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Falló</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Checked</source>
        <translation>Revisado</translation>
    </message>
    <message>
        <source>New tracks</source>
        <translation>Pistas nuevas</translation>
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
            <numerusform>%n pista nueva: %1</numerusform>
            <numerusform>%n pistas nuevas: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FormatDurationString</name>
    <message numerus="yes">
        <source>%nyears</source>
        <translation>
            <numerusform>%n año</numerusform>
            <numerusform>%n años</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%nmonths</source>
        <translation>
            <numerusform>%n mes</numerusform>
            <numerusform>%n meses</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%ndays</source>
        <translation>
            <numerusform>%n día</numerusform>
            <numerusform>%n días</numerusform>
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
        <translation>El flujo no es una lista de reproducción HLS.</translation>
    </message>
    <message>
        <source>The HLS stream is cut into byte ranges, which this program cannot fetch.</source>
        <translation>El flujo HLS está dividido en rangos de bytes, que este programa no puede obtener.</translation>
    </message>
    <message>
        <source>The HLS stream is encrypted.</source>
        <translation>El flujo HLS está cifrado.</translation>
    </message>
    <message>
        <source>The HLS playlist names a segment that is no web address.</source>
        <translation>La lista de reproducción HLS indica un segmento que no es una dirección web.</translation>
    </message>
    <message>
        <source>The HLS playlist names no segments.</source>
        <translation>La lista de reproducción HLS no indica ningún segmento.</translation>
    </message>
    <message>
        <source>The HLS stream changes its initialisation, which this program cannot follow.</source>
        <translation>El flujo HLS cambia su inicialización, algo que este programa no puede seguir.</translation>
    </message>
    <message>
        <source>The HLS stream is not a plain playlist of segments.</source>
        <translation>El flujo HLS no es una simple lista de reproducción de segmentos.</translation>
    </message>
</context>
<context>
    <name>HttpChannel</name>
    <message>
        <source>The network library could not be started.</source>
        <translation>No se pudo iniciar la biblioteca de red.</translation>
    </message>
    <message>
        <source>The network library could not open a connection handle.</source>
        <translation>La biblioteca de red no pudo abrir un descriptor de conexión.</translation>
    </message>
    <message>
        <source>The network library cannot add trusted certificates: it needs to be built on OpenSSL.</source>
        <translation>La biblioteca de red no puede añadir certificados de confianza: debe estar compilada con OpenSSL.</translation>
    </message>
    <message>
        <source>The network library could not start the request: %1</source>
        <translation>La biblioteca de red no pudo iniciar la solicitud: %1</translation>
    </message>
    <message>
        <source>%1 answered with HTTP status %2%3.</source>
        <translation>%1 respondió con el estado HTTP %2%3.</translation>
    </message>
    <message>
        <source>The data received from %1 could not be written: %2</source>
        <translation>No se pudieron escribir los datos recibidos de %1: %2</translation>
    </message>
    <message>
        <source>%1 sent nothing for %2 seconds.</source>
        <translation>%1 no envió nada durante %2 segundos.</translation>
    </message>
    <message>
        <source>The transfer from %1 broke off after 0 bytes: it resumed at byte %2 instead of %3.</source>
        <translation>La transferencia desde %1 se interrumpió tras 0 bytes: se reanudó en el byte %2 en lugar del %3.</translation>
    </message>
    <message>
        <source>No connection to %1 within %2 seconds.</source>
        <translation>Sin conexión con %1 en %2 segundos.</translation>
    </message>
    <message>
        <source>The address %1 cannot be requested: %2</source>
        <translation>No se puede solicitar la dirección %1: %2</translation>
    </message>
    <message>
        <source>Could not connect to %1: %2</source>
        <translation>No se pudo conectar con %1: %2</translation>
    </message>
    <message>
        <source>The secure connection to %1 failed: %2</source>
        <translation>La conexión segura con %1 falló: %2</translation>
    </message>
    <message>
        <source>The transfer from %1 broke off after %2 bytes: %3</source>
        <translation>La transferencia desde %1 se interrumpió tras %2 bytes: %3</translation>
    </message>
    <message>
        <source>%1 sent more than the %2 MB that this request may take: it was stopped.</source>
        <translation>%1 envió más de los %2 MB que admite esta solicitud: se ha detenido.</translation>
    </message>
    <message>
        <source>There was not enough memory for the reply from %1.</source>
        <translation>No había memoria suficiente para la respuesta de %1.</translation>
    </message>
    <message>
        <source>The reply from %1 could not be taken in.</source>
        <translation>No se pudo recibir la respuesta de %1.</translation>
    </message>
    <message>
        <source>The client ID goes only to the service&apos;s own hosts over HTTPS, and %1 is not one of them: it was not asked.</source>
        <translation>El ID de cliente solo se envía por HTTPS a los servidores del propio servicio, y %1 no es uno de ellos: no se le consultó.</translation>
    </message>
    <message>
        <source>%1 sent the body encoded as “%2”, which was not asked for: it was not taken.</source>
        <translation>%1 envió la respuesta codificada como «%2», algo que no se había pedido: no se aceptó.</translation>
    </message>
    <message>
        <source>%1 sent a compressed body that decodes to more than %2 times its size: it was stopped.</source>
        <translation>%1 envió una respuesta comprimida que, al descomprimirla, supera %2 veces su tamaño: se ha detenido.</translation>
    </message>
    <message>
        <source>%1 sent only %2 bytes in %3 seconds, fewer than %4 a second: the transfer stalled.</source>
        <translation>%1 solo envió %2 bytes en %3 segundos, menos de %4 por segundo: la transferencia se estancó.</translation>
    </message>
    <message>
        <source>The proxy refused the user name and password set for it (HTTP status 407): %1 could not be reached.</source>
        <translation>El proxy rechazó el usuario y la contraseña indicados para él (estado HTTP 407): no se pudo llegar a %1.</translation>
    </message>
    <message>
        <source>The proxy asks for a user name and password (HTTP status 407): %1 could not be reached.</source>
        <translation>El proxy pide un usuario y una contraseña (estado HTTP 407): no se pudo llegar a %1.</translation>
    </message>
    <message>
        <source>The proxy refused the connection to %1 with HTTP status %2.</source>
        <translation>El proxy rechazó la conexión con %1 con el estado HTTP %2.</translation>
    </message>
    <message>
        <source>%1 sent a header line that is too long to read.</source>
        <translation>%1 envió una línea de cabecera demasiado larga para leerla.</translation>
    </message>
</context>
<context>
    <name>ListenController</name>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Elapsed time</source>
        <translation>Tiempo transcurrido</translation>
    </message>
    <message>
        <source>Total time</source>
        <translation>Duración total</translation>
    </message>
    <message>
        <source>No sound output: listening is off.</source>
        <translation>No hay salida de sonido: la escucha está desactivada.</translation>
    </message>
    <message>
        <source>File not found!</source>
        <translation>¡Archivo no encontrado!</translation>
    </message>
    <message>
        <source>Listen</source>
        <translation>Escuchar</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Go on listening</source>
        <translation>Seguir escuchando</translation>
    </message>
    <message>
        <source>Go &amp;On Listening</source>
        <translation>&amp;Reanudar la escucha</translation>
    </message>
    <message>
        <source>&amp;Pause Listening</source>
        <translation>&amp;Pausar la escucha</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tracks found</source>
        <translation>Pistas encontradas</translation>
    </message>
    <message>
        <source>Download Folder:</source>
        <translation>Carpeta de descargas:</translation>
    </message>
    <message>
        <source>Downloads in the list</source>
        <translation>Descargas en la lista</translation>
    </message>
    <message>
        <source>Finished downloads</source>
        <translation>Descargas terminadas</translation>
    </message>
    <message>
        <source>&amp;Downloader</source>
        <translation>&amp;Programa</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Configuración</translation>
    </message>
    <message>
        <source>Search &amp;results limit</source>
        <translation>Límite de &amp;resultados</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>Show &amp;Image</source>
        <translation>Mostrar &amp;imagen</translation>
    </message>
    <message>
        <source>&amp;Minimize to Tray</source>
        <translation>&amp;Minimizar a la bandeja del sistema</translation>
    </message>
    <message>
        <source>&amp;Notify on finished download</source>
        <translation>&amp;Notificar al terminar una descarga</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Búsqueda</translation>
    </message>
    <message>
        <source>Words to search for, or the address of a track, a playlist or a profile</source>
        <translation>Palabras que buscar, o la dirección de una pista, una lista o un perfil</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>Resultados de la búsqueda</translation>
    </message>
    <message>
        <source>The tracks the last search found</source>
        <translation>Las pistas que encontró la última búsqueda</translation>
    </message>
    <message>
        <source>Artwork</source>
        <translation>Portada</translation>
    </message>
    <message>
        <source>The artwork of the selected track</source>
        <translation>La portada de la pista seleccionada</translation>
    </message>
    <message>
        <source>Download folder</source>
        <translation>Carpeta de descargas</translation>
    </message>
    <message>
        <source>The folder the tracks are saved in</source>
        <translation>La carpeta donde se guardan las pistas</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Descargas</translation>
    </message>
    <message>
        <source>The tracks being saved, with their status and progress</source>
        <translation>Las pistas que se están guardando, con su estado y su progreso</translation>
    </message>
    <message>
        <source>Filter results</source>
        <translation>Filtrar los resultados</translation>
    </message>
    <message>
        <source>Shows only the results whose artist or title holds these words</source>
        <translation>Muestra solo los resultados cuyo artista o título contiene estas palabras</translation>
    </message>
    <message>
        <source>Filter by artist or title</source>
        <translation>Filtrar por artista o título</translation>
    </message>
    <message>
        <source>&amp;Volume</source>
        <translation>Vol&amp;umen</translation>
    </message>
    <message>
        <source>&amp;No limit</source>
        <translation>&amp;Sin límite</translation>
    </message>
    <message>
        <source>&amp;500 Results</source>
        <translation>&amp;500 resultados</translation>
    </message>
    <message>
        <source>&amp;200 Results</source>
        <translation>&amp;200 resultados</translation>
    </message>
    <message>
        <source>&amp;100 Results</source>
        <translation>&amp;100 resultados</translation>
    </message>
    <message>
        <source>5&amp;0 Results</source>
        <translation>5&amp;0 resultados</translation>
    </message>
</context>
<context>
    <name>Mp3Conversion</name>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>No se puede leer el archivo: %1</translation>
    </message>
    <message>
        <source>The room asked for the tags is too large.</source>
        <translation>El espacio pedido para las etiquetas es demasiado grande.</translation>
    </message>
    <message>
        <source>The audio has more than two channels.</source>
        <translation>El audio tiene más de dos canales.</translation>
    </message>
    <message>
        <source>The MP3 encoder cannot start.</source>
        <translation>El codificador MP3 no puede iniciarse.</translation>
    </message>
    <message>
        <source>The MP3 encoder failed.</source>
        <translation>El codificador MP3 ha fallado.</translation>
    </message>
    <message>
        <source>The file holds no sound.</source>
        <translation>El archivo no contiene sonido.</translation>
    </message>
</context>
<context>
    <name>Mp4FileIndex</name>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>No se puede leer el archivo: %1</translation>
    </message>
    <message>
        <source>The MP4 file is cut short.</source>
        <translation>El archivo MP4 está truncado.</translation>
    </message>
    <message>
        <source>The file is no MP4 audio.</source>
        <translation>El archivo no es audio MP4.</translation>
    </message>
    <message>
        <source>The MP4 file&apos;s index is too large.</source>
        <translation>El índice del archivo MP4 es demasiado grande.</translation>
    </message>
    <message>
        <source>The MP4 file holds two movies.</source>
        <translation>El archivo MP4 contiene dos cajas movie.</translation>
    </message>
    <message>
        <source>The MP4 fragments come without their movie.</source>
        <translation>Los fragmentos MP4 llegan sin su caja movie.</translation>
    </message>
    <message>
        <source>The fragments of the MP4 audio do not follow each other.</source>
        <translation>Los fragmentos del audio MP4 no son consecutivos.</translation>
    </message>
    <message>
        <source>The MP4 file holds no audio.</source>
        <translation>El archivo MP4 no contiene audio.</translation>
    </message>
</context>
<context>
    <name>Mp4Remux</name>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>No se puede leer el archivo: %1</translation>
    </message>
</context>
<context>
    <name>Mp4StreamReader</name>
    <message>
        <source>The stream is no MP4 audio.</source>
        <translation>El flujo no es audio MP4.</translation>
    </message>
    <message>
        <source>The MP4 audio comes before its index, which a stream cannot play.</source>
        <translation>El audio MP4 va antes de su índice, algo que un flujo no puede reproducir.</translation>
    </message>
    <message>
        <source>The MP4 audio&apos;s index is too large.</source>
        <translation>El índice del audio MP4 es demasiado grande.</translation>
    </message>
    <message>
        <source>The MP4 fragments come without their movie.</source>
        <translation>Los fragmentos MP4 llegan sin su caja movie.</translation>
    </message>
    <message>
        <source>The MP4 audio&apos;s frames are not where its index says.</source>
        <translation>Las tramas del audio MP4 no están donde indica su índice.</translation>
    </message>
</context>
<context>
    <name>Mp4Track</name>
    <message>
        <source>The MP4 audio&apos;s index cannot be read.</source>
        <translation>No se puede leer el índice del audio MP4.</translation>
    </message>
    <message>
        <source>The MP4 file holds no AAC audio.</source>
        <translation>El archivo MP4 no contiene audio AAC.</translation>
    </message>
    <message>
        <source>A fragment of the MP4 audio cannot be read.</source>
        <translation>No se puede leer un fragmento del audio MP4.</translation>
    </message>
    <message>
        <source>The MP4 audio changes its format midway.</source>
        <translation>El audio MP4 cambia de formato a mitad.</translation>
    </message>
</context>
<context>
    <name>OutputFile</name>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>No se pudo escribir %1: %2</translation>
    </message>
    <message>
        <source>%1 came out short.</source>
        <translation>%1 quedó incompleto.</translation>
    </message>
</context>
<context>
    <name>Program</name>
    <message>
        <source>Wavecrate is running for this download list (process %1): the addresses were handed to its window.
</source>
        <translation>Wavecrate ya se está ejecutando para esta lista de descargas (proceso %1): las direcciones se entregaron a su ventana.
</translation>
    </message>
    <message>
        <source>Wavecrate is fetching into this download list without a window (process %1). Start it again once that run has ended.</source>
        <translation>Wavecrate está descargando sin ventana en esta lista de descargas (proceso %1). Vuelva a iniciarlo cuando termine esa ejecución.</translation>
    </message>
    <message>
        <source>Wavecrate is already running for this download list, but does not answer (process %1).</source>
        <translation>Wavecrate ya se está ejecutando para esta lista de descargas, pero no responde (proceso %1).</translation>
    </message>
    <message>
        <source>Try &quot;wavecrate --help&quot; for more.
</source>
        <translation>Pruebe «wavecrate --help» para más información.
</translation>
    </message>
</context>
<context>
    <name>SearchController</name>
    <message>
        <source>Please enter an artist, band or tracks.</source>
        <translation>Introduzca un artista, un grupo o pistas.</translation>
    </message>
    <message>
        <source>The search failed. %1</source>
        <translation>La búsqueda ha fallado. %1</translation>
    </message>
    <message>
        <source>The listing failed. %1</source>
        <translation>No se pudo obtener la lista. %1</translation>
    </message>
    <message>
        <source>The search stopped early; the list may be incomplete. %1</source>
        <translation>La búsqueda se detuvo antes de tiempo; puede que la lista esté incompleta. %1</translation>
    </message>
    <message>
        <source>The listing stopped early; the list may be incomplete. %1</source>
        <translation>La obtención de la lista se detuvo antes de tiempo; puede que esté incompleta. %1</translation>
    </message>
    <message>
        <source>You can only import playlists, profiles and tracks, please try another one.</source>
        <translation>Solo se pueden importar listas de reproducción, perfiles y pistas; pruebe con otra dirección.</translation>
    </message>
    <message>
        <source>You can only import tracks, please try another one.</source>
        <translation>Solo se pueden importar pistas; pruebe con otra dirección.</translation>
    </message>
    <message>
        <source>Could not get Details from SoundCloud. Please check if the URL is valid.</source>
        <translation>No se pudieron obtener los detalles de SoundCloud. Compruebe que la URL sea válida.</translation>
    </message>
    <message>
        <source>Could not get Details from SoundCloud. %1</source>
        <translation>No se pudieron obtener los detalles de SoundCloud. %1</translation>
    </message>
    <message>
        <source>Could not get Details from SoundCloud: its answer could not be read (%1).</source>
        <translation>No se pudieron obtener los detalles de SoundCloud: no se pudo leer su respuesta (%1).</translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) left out: %1</source>
        <translation>
            <numerusform>%n pista omitida: %1</numerusform>
            <numerusform>%n pistas omitidas: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>The short link %1 leads nowhere. Please check if the URL is valid.</source>
        <translation>El enlace corto %1 no lleva a ninguna parte. Compruebe que la URL sea válida.</translation>
    </message>
    <message>
        <source>The short link %1 leads to %2, which is not a SoundCloud address. It was not followed.</source>
        <translation>El enlace corto %1 lleva a %2, que no es una dirección de SoundCloud. No se ha seguido.</translation>
    </message>
    <message numerus="yes">
        <source>%n playlist(s) not listed</source>
        <translation>
            <numerusform>%n lista de reproducción no incluida</numerusform>
            <numerusform>%n listas de reproducción no incluidas</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Convert URL</source>
        <translation>Con&amp;vertir URL</translation>
    </message>
    <message>
        <source>&amp;Find Tracks</source>
        <translation>&amp;Buscar pistas</translation>
    </message>
    <message>
        <source>No tracks found.</source>
        <translation>No se encontraron pistas.</translation>
    </message>
    <message>
        <source>No tracks listed.</source>
        <translation>No se listó ninguna pista.</translation>
    </message>
    <message>
        <source>There is no audio that can be saved for this track, please try another one.</source>
        <translation>Esta pista no tiene audio que se pueda guardar; pruebe con otra.</translation>
    </message>
</context>
<context>
    <name>ServiceFailure</name>
    <message>
        <source>%1 The service refused the client ID: set a valid one under Settings → Settings.</source>
        <translation>%1 El servicio rechazó el ID de cliente: indique uno válido en Configuración → Configuración.</translation>
    </message>
    <message>
        <source>%1 The service asks for fewer requests: try again in a minute.</source>
        <translation>%1 El servicio pide menos solicitudes: vuelva a intentarlo dentro de un minuto.</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Tipo de datos no válido para «%1»</translation>
    </message>
    <message>
        <source>The settings could not be read from %1.</source>
        <translation>No se pudo leer la configuración de %1.</translation>
    </message>
    <message numerus="yes">
        <source>The value of &apos;%1&apos; is longer than %n characters</source>
        <translation>
            <numerusform>El valor de «%1» supera %n carácter</numerusform>
            <numerusform>El valor de «%1» supera los %n caracteres</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid value for &apos;%1&apos;</source>
        <translation>Valor no válido para «%1»</translation>
    </message>
</context>
<context>
    <name>SleepInhibitor</name>
    <message>
        <source>Downloading</source>
        <translation>Descargando</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>Search progress</source>
        <translation>Progreso de la búsqueda</translation>
    </message>
    <message>
        <source>Download speed</source>
        <translation>Velocidad de descarga</translation>
    </message>
    <message>
        <source>Time remaining</source>
        <translation>Tiempo restante</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>%1 Remaining</source>
        <translation>Quedan %1</translation>
    </message>
    <message>
        <source>The download speed limit; a click opens the settings</source>
        <translation>El límite de velocidad de descarga; un clic abre la configuración</translation>
    </message>
    <message>
        <source>Download speed limit</source>
        <translation>Límite de velocidad</translation>
    </message>
    <message>
        <source>Limit: %1</source>
        <translation>Límite: %1</translation>
    </message>
</context>
<context>
    <name>StreamBuffer</name>
    <message>
        <source>The listening buffer is full.</source>
        <translation>El búfer de escucha está lleno.</translation>
    </message>
</context>
<context>
    <name>StreamLocator</name>
    <message>
        <source>The service&apos;s answer for the stream could not be read: %1</source>
        <translation>No se pudo leer la respuesta del servicio sobre el flujo: %1</translation>
    </message>
    <message>
        <source>The service gave no stream address.</source>
        <translation>El servicio no proporcionó ninguna dirección de flujo.</translation>
    </message>
</context>
<context>
    <name>TerminalRun</name>
    <message>
        <source>The settings could not all be read: %1</source>
        <translation>No se pudo leer toda la configuración: %1</translation>
    </message>
    <message>
        <source>Listing %1</source>
        <translation>Listando %1</translation>
    </message>
    <message>
        <source>Checking %1</source>
        <translation>Revisando %1</translation>
    </message>
    <message>
        <source>Failed %1: %2</source>
        <translation>Falló %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n new track(s)</source>
        <translation>
            <numerusform>%1: %n pista nueva</numerusform>
            <numerusform>%1: %n pistas nuevas</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. The work files are kept: the next run goes on from them.</source>
        <translation>Detenido. Los archivos de trabajo se conservan: la próxima ejecución continuará a partir de ellos.</translation>
    </message>
    <message>
        <source>only a track, a playlist, a profile or a profile&apos;s likes can be fetched.</source>
        <translation>solo se puede descargar una pista, una lista de reproducción, un perfil o los Me gusta de un perfil.</translation>
    </message>
    <message>
        <source>the short link leads nowhere.</source>
        <translation>el enlace corto no lleva a ninguna parte.</translation>
    </message>
    <message>
        <source>the short link leads to %1, which is no SoundCloud address; it was not followed.</source>
        <translation>el enlace corto lleva a %1, que no es una dirección de SoundCloud; no se ha seguido.</translation>
    </message>
    <message>
        <source>the short link could not be followed.</source>
        <translation>no se pudo seguir el enlace corto.</translation>
    </message>
    <message>
        <source>it names no track, playlist or profile.</source>
        <translation>no indica ninguna pista, lista de reproducción ni perfil.</translation>
    </message>
    <message>
        <source>the service&apos;s answer could not be read: %1</source>
        <translation>no se pudo leer la respuesta del servicio: %1</translation>
    </message>
    <message>
        <source>not found. Please check the address.</source>
        <translation>no se encontró. Compruebe la dirección.</translation>
    </message>
    <message numerus="yes">
        <source>%n liked playlist(s) not opened</source>
        <translation>
            <numerusform>%n lista de reproducción con Me gusta sin abrir</numerusform>
            <numerusform>%n listas de reproducción con Me gusta sin abrir</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) listed</source>
        <translation>
            <numerusform>%n pista listada</numerusform>
            <numerusform>%n pistas listadas</numerusform>
        </translation>
    </message>
    <message>
        <source>left out: %1</source>
        <translation>omitidas: %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Failed %1: the listing stopped early, %2</source>
        <translation>Falló %1: la obtención de la lista se detuvo antes de tiempo, %2</translation>
    </message>
    <message>
        <source>Failed %1: it offers no audio that can be saved.</source>
        <translation>Falló %1: no ofrece audio que se pueda guardar.</translation>
    </message>
    <message>
        <source>Skipped %1: downloaded before</source>
        <translation>Omitida: %1 (ya descargada)</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>Guardada: %1</translation>
    </message>
    <message>
        <source>Saved %1 (%2)</source>
        <translation>Guardada: %1 (%2)</translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) saved</source>
        <translation>
            <numerusform>%n pista guardada</numerusform>
            <numerusform>%n pistas guardadas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n downloaded before</source>
        <translation>
            <numerusform>%n ya descargada</numerusform>
            <numerusform>%n ya descargadas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n fallida</numerusform>
            <numerusform>%n fallidas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n address(es) not listed in full</source>
        <translation>
            <numerusform>%n dirección no listada por completo</numerusform>
            <numerusform>%n direcciones no listadas por completo</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing to fetch.</source>
        <translation>Nada que descargar.</translation>
    </message>
    <message>
        <source>Done: %1.</source>
        <translation>Terminado: %1.</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>Listing: %1 of %2</source>
        <translation>Listando: %1 de %2</translation>
    </message>
    <message>
        <source>Listing…</source>
        <translation>Listando…</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>About Wavecrate</source>
        <translation>Acerca de Wavecrate</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versión:</translation>
    </message>
    <message>
        <source>Copyright:</source>
        <translation>Copyright:</translation>
    </message>
    <message>
        <source>Copyright © 2026 Nordvane, written by Tessaly Lindqvist</source>
        <translation>Copyright © 2026 Nordvane, escrito por Tessaly Lindqvist</translation>
    </message>
    <message>
        <source>Info:</source>
        <translation>Info:</translation>
    </message>
    <message>
        <source>Wavecrate is free to use, without limitations. Would you like an edition with your own company name and logo? Write to info@nordvane.com. And if you like Wavecrate, please like Nordvane on Facebook!</source>
        <translation>Wavecrate es gratuito y sin limitaciones. ¿Desea una edición con el nombre y el logotipo de su empresa? Escriba a info@nordvane.com. Y si le gusta Wavecrate, ¡dele a Me gusta a Nordvane en Facebook!</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
</context>
<context>
    <name>TfrmFollowing</name>
    <message>
        <source>Following</source>
        <translation>Siguiendo</translation>
    </message>
    <message>
        <source>The new tracks of what you follow are added to the downloads by themselves. Unfollowing keeps the files.</source>
        <translation>Las pistas nuevas de lo que sigue se añaden solas a las descargas. Dejar de seguir conserva los archivos.</translation>
    </message>
    <message>
        <source>Followed addresses</source>
        <translation>Direcciones seguidas</translation>
    </message>
    <message>
        <source>Check &amp;Now</source>
        <translation>&amp;Revisar ahora</translation>
    </message>
    <message>
        <source>&amp;Unfollow</source>
        <translation>&amp;Dejar de seguir</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>There are running downloads. Are you sure you want to exit?</source>
        <translation>Hay descargas en curso. ¿Seguro que desea salir?</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>No se pudo guardar la configuración en %1.</translation>
    </message>
    <message>
        <source>The download folder %1 does not exist.</source>
        <translation>La carpeta de descargas %1 no existe.</translation>
    </message>
</context>
<context>
    <name>TfrmSettings</name>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Wavecrate Settings</source>
        <translation>Configuración de Wavecrate</translation>
    </message>
    <message>
        <source> Common: </source>
        <translation> General: </translation>
    </message>
    <message>
        <source>You can change the useragent if you encounter problems with the downloader. Only change this if you know what it is for, if you change it the downloader might not work as expected!</source>
        <translation>Puede cambiar el agente de usuario si tiene problemas con las descargas. Cámbielo solo si sabe para qué sirve; de lo contrario, ¡el programa podría no funcionar como se espera!</translation>
    </message>
    <message>
        <source> Useragent: </source>
        <translation> Agente de usuario: </translation>
    </message>
    <message>
        <source> SoundCloud: </source>
        <translation> SoundCloud: </translation>
    </message>
    <message>
        <source>Only change the SoundCloud Client-id if you have problems, and you know what the Client-id is and where to get it. If you enter a invalid Client-id the application might not work as expected!</source>
        <translation>Cambie el ID de cliente de SoundCloud solo si tiene problemas y sabe qué es el ID de cliente y dónde obtenerlo. ¡Con un ID de cliente no válido, el programa podría no funcionar como se espera!</translation>
    </message>
    <message>
        <source> SoundCloud Client-id: </source>
        <translation> ID de cliente de SoundCloud: </translation>
    </message>
    <message>
        <source> Download Speed Limit: </source>
        <translation> Velocidad: </translation>
    </message>
    <message>
        <source>You can set a download speed limit to throttle the download speed. This can be usefull if you download a big list of MP3&apos;s, and to prevent the downloader to use all available download speed.</source>
        <translation>Puede limitar la velocidad de descarga. Resulta útil si descarga una lista larga de MP3 y no quiere que el programa use todo el ancho de banda disponible.</translation>
    </message>
    <message>
        <source> Throttle: </source>
        <translation> Limitación: </translation>
    </message>
    <message>
        <source>Settings pages</source>
        <translation>Páginas de configuración</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>A new language takes effect when Wavecrate starts again.</source>
        <translation>Un idioma nuevo se aplica la próxima vez que se inicie Wavecrate.</translation>
    </message>
    <message>
        <source>Download speed limit</source>
        <translation>Límite de velocidad de descarga</translation>
    </message>
    <message>
        <source>System language</source>
        <translation>Idioma del sistema</translation>
    </message>
    <message>
        <source> File name: </source>
        <translation> Nombre de archivo: </translation>
    </message>
    <message>
        <source>%title%, %artist%, %album%, %id%, %date% and %n% (the place in a playlist) are replaced by the track&apos;s own; a &quot;/&quot; makes a folder inside the download folder.</source>
        <translation>%title%, %artist%, %album%, %id%, %date% y %n% (la posición en una lista de reproducción) se sustituyen por los datos de la pista; una «/» crea una carpeta dentro de la carpeta de descargas.</translation>
    </message>
    <message>
        <source>A file name needs a name, and its folders stay inside the download folder: no empty folder names, &quot;.&quot; or &quot;..&quot;.</source>
        <translation>Un nombre de archivo necesita un nombre, y sus carpetas quedan dentro de la carpeta de descargas: sin nombres de carpeta vacíos, «.» ni «..».</translation>
    </message>
    <message>
        <source>Example: %1</source>
        <translation>Ejemplo: %1</translation>
    </message>
    <message>
        <source>User agent</source>
        <translation>Agente de usuario</translation>
    </message>
    <message>
        <source>&amp;Remember window position</source>
        <translation>&amp;Recordar la posición de la ventana</translation>
    </message>
    <message>
        <source>&amp;Write tags to downloaded files</source>
        <translation>&amp;Escribir etiquetas en las descargas</translation>
    </message>
    <message>
        <source>&amp;Language:</source>
        <translation>&amp;Idioma:</translation>
    </message>
    <message>
        <source>Client ID</source>
        <translation>ID de cliente</translation>
    </message>
    <message>
        <source> Audio format: </source>
        <translation> Formato de audio: </translation>
    </message>
    <message>
        <source>A&amp;udio format of new downloads:</source>
        <translation>Formato de a&amp;udio de las descargas nuevas:</translation>
    </message>
    <message>
        <source>Audio format</source>
        <translation>Formato de audio</translation>
    </message>
    <message>
        <source>&amp;Active</source>
        <translation>Ac&amp;tivada</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>MP3 where offered, else AAC (.m4a)</source>
        <translation>MP3 si se ofrece, si no AAC (.m4a)</translation>
    </message>
    <message>
        <source>Best quality: AAC 160 kbps (.m4a) where offered</source>
        <translation>Mejor calidad: AAC 160 kbps (.m4a) si se ofrece</translation>
    </message>
    <message>
        <source>Always MP3 (convert AAC when a track offers no MP3)</source>
        <translation>Siempre MP3 (convertir AAC si una pista no ofrece MP3)</translation>
    </message>
    <message>
        <source>&amp;No proxy</source>
        <translation>&amp;Sin proxy</translation>
    </message>
    <message>
        <source>The &amp;system&apos;s proxy</source>
        <translation>El proxy del siste&amp;ma</translation>
    </message>
    <message>
        <source>&amp;This proxy:</source>
        <translation>Este pro&amp;xy:</translation>
    </message>
    <message>
        <source>&amp;Host:</source>
        <translation>Servi&amp;dor:</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>&amp;Puerto:</translation>
    </message>
    <message>
        <source>Us&amp;er:</source>
        <translation>Usuari&amp;o:</translation>
    </message>
    <message>
        <source>Passwor&amp;d:</source>
        <translation>Co&amp;ntraseña:</translation>
    </message>
    <message>
        <source>Chec&amp;k what you follow every</source>
        <translation>Re&amp;visar lo que sigues cada</translation>
    </message>
    <message>
        <source> Following: </source>
        <translation> Seguimiento: </translation>
    </message>
    <message>
        <source>Hours between checks of what you follow</source>
        <translation>Horas entre revisiones de lo que sigue</translation>
    </message>
    <message>
        <source> Proxy: </source>
        <translation> Proxy: </translation>
    </message>
    <message>
        <source>How Wavecrate reaches SoundCloud: directly, through the proxy that the system names, or through the one given here.</source>
        <translation>Cómo llega Wavecrate a SoundCloud: directamente, a través del proxy que indica el sistema o del que se indica aquí.</translation>
    </message>
    <message>
        <source> Connection: </source>
        <translation> Conexión: </translation>
    </message>
    <message>
        <source>The proxy that the environment names: https_proxy or all_proxy, and no_proxy for the hosts reached directly.</source>
        <translation>El proxy que indica el entorno: https_proxy o all_proxy, y no_proxy para los servidores a los que se llega directamente.</translation>
    </message>
    <message>
        <source>Proxy host</source>
        <translation>Servidor proxy</translation>
    </message>
    <message>
        <source>A proxy needs a host: its name or address.</source>
        <translation>Un proxy necesita un servidor: su nombre o su dirección.</translation>
    </message>
    <message>
        <source>Proxy port</source>
        <translation>Puerto del proxy</translation>
    </message>
    <message>
        <source>Proxy user</source>
        <translation>Usuario del proxy</translation>
    </message>
    <message>
        <source>Proxy password</source>
        <translation>Contraseña del proxy</translation>
    </message>
    <message>
        <source>No keyring answers: the password is kept until Wavecrate ends.</source>
        <translation>No responde ningún llavero: la contraseña se conserva hasta que se cierre Wavecrate.</translation>
    </message>
    <message>
        <source>only when asked</source>
        <translation>solo a petición</translation>
    </message>
    <message numerus="yes">
        <source> hour(s)</source>
        <translation>
            <numerusform> hora</numerusform>
            <numerusform> horas</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TrackListing</name>
    <message>
        <source>The listing stopped at the results limit.</source>
        <translation>La obtención de la lista se detuvo en el límite de resultados.</translation>
    </message>
    <message>
        <source>The listing was stopped.</source>
        <translation>Se detuvo la obtención de la lista.</translation>
    </message>
    <message>
        <source>The listing stopped: the service named a page again that it had already given.</source>
        <translation>La obtención de la lista se detuvo: el servicio volvió a indicar una página que ya había dado.</translation>
    </message>
    <message>
        <source>The listing stopped: the service gave a page of tracks that were all listed already.</source>
        <translation>La obtención de la lista se detuvo: el servicio dio una página de pistas que ya estaban todas listadas.</translation>
    </message>
    <message numerus="yes">
        <source>The listing stopped after %n page(s) of the service&apos;s.</source>
        <translation>
            <numerusform>La obtención de la lista se detuvo tras %n página del servicio.</numerusform>
            <numerusform>La obtención de la lista se detuvo tras %n páginas del servicio.</numerusform>
        </translation>
    </message>
    <message>
        <source>The service&apos;s answer could not be read: %1</source>
        <translation>No se pudo leer la respuesta del servicio: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n preview(s) only</source>
        <translation>
            <numerusform>%n solo en vista previa</numerusform>
            <numerusform>%n solo en vista previa</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n protected</source>
        <translation>
            <numerusform>%n protegida</numerusform>
            <numerusform>%n protegidas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n blocked</source>
        <translation>
            <numerusform>%n bloqueada</numerusform>
            <numerusform>%n bloqueadas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n without audio that can be saved</source>
        <translation>
            <numerusform>%n sin audio que se pueda guardar</numerusform>
            <numerusform>%n sin audio que se pueda guardar</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n streamed from a host not the service&apos;s</source>
        <translation>
            <numerusform>%n emitida desde un servidor ajeno al servicio</numerusform>
            <numerusform>%n emitidas desde un servidor ajeno al servicio</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unavailable</source>
        <translation>
            <numerusform>%n no disponible</numerusform>
            <numerusform>%n no disponibles</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unreadable</source>
        <translation>
            <numerusform>%n ilegible</numerusform>
            <numerusform>%n ilegibles</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TrackPlayer</name>
    <message>
        <source>No sound output: listening is off.</source>
        <translation>No hay salida de sonido: la escucha está desactivada.</translation>
    </message>
    <message>
        <source>This track cannot be listened to: protected or removed.</source>
        <translation>Esta pista no se puede escuchar: está protegida o se eliminó.</translation>
    </message>
    <message>
        <source>The HLS stream changed while it was played.</source>
        <translation>El flujo HLS cambió mientras se reproducía.</translation>
    </message>
    <message>
        <source>The audio could not be fetched: %1</source>
        <translation>No se pudo obtener el audio: %1</translation>
    </message>
    <message>
        <source>The audio could not be played: the stream holds no MP3 audio.</source>
        <translation>No se pudo reproducir el audio: el flujo no contiene audio MP3.</translation>
    </message>
    <message>
        <source>The audio could not be played: %1</source>
        <translation>No se pudo reproducir el audio: %1</translation>
    </message>
    <message>
        <source>This track cannot be listened to: it offers no audio that can be played.</source>
        <translation>Esta pista no se puede escuchar: no ofrece audio que se pueda reproducir.</translation>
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
        <translation>Título:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Descripción:</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Duración:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>Género:</translation>
    </message>
    <message>
        <source>Likes:</source>
        <translation>Me gusta:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Fecha:</translation>
    </message>
    <message>
        <source>Downloaded before</source>
        <translation>Ya descargada</translation>
    </message>
    <message>
        <source>Downloaded before as %1</source>
        <translation>Ya descargada como %1</translation>
    </message>
    <message>
        <source>MP3 (from %1)</source>
        <translation>MP3 (desde %1)</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>Artista:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Formato:</translation>
    </message>
</context>
<context>
    <name>TrackTagWriter</name>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>No se puede leer el archivo: %1</translation>
    </message>
    <message>
        <source>The file&apos;s tag is longer than the file.</source>
        <translation>La etiqueta del archivo es más larga que el archivo.</translation>
    </message>
    <message>
        <source>The tagged copy could not be written: %1</source>
        <translation>No se pudo escribir la copia con etiquetas: %1</translation>
    </message>
    <message>
        <source>The tagged copy came out short.</source>
        <translation>La copia con etiquetas quedó incompleta.</translation>
    </message>
    <message>
        <source>The tags could not be written: %1</source>
        <translation>No se pudieron escribir las etiquetas: %1</translation>
    </message>
    <message>
        <source>The file changed its size while it was tagged.</source>
        <translation>El archivo cambió de tamaño mientras se escribían las etiquetas.</translation>
    </message>
    <message>
        <source>The file is no MP4 audio.</source>
        <translation>El archivo no es audio MP4.</translation>
    </message>
    <message>
        <source>TagLib could not write the tags into the file.</source>
        <translation>TagLib no pudo escribir las etiquetas en el archivo.</translation>
    </message>
</context>
<context>
    <name>TransferJob</name>
    <message>
        <source>not downloadable: protected or removed</source>
        <translation>no descargable: protegida o eliminada</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>No se pudo crear la carpeta %1.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>No se pudo crear el archivo %1: %2</translation>
    </message>
    <message>
        <source>The HLS stream changed while it was fetched.</source>
        <translation>El flujo HLS cambió mientras se descargaba.</translation>
    </message>
    <message>
        <source>%1 sent a page (%2) instead of audio.</source>
        <translation>%1 envió una página (%2) en lugar de audio.</translation>
    </message>
    <message>
        <source>The disk of %1 has %2 free, and the file needs %3.</source>
        <translation>El disco de %1 tiene %2 libres y el archivo necesita %3.</translation>
    </message>
    <message>
        <source>Trying again in %1 s: %2</source>
        <translation>Nuevo intento en %1 s: %2</translation>
    </message>
    <message>
        <source>The file changed on the server each time it was asked for.</source>
        <translation>El archivo cambió en el servidor cada vez que se pidió.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>No se pudo escribir el archivo %1: %2</translation>
    </message>
    <message>
        <source>%1 sent a page (%2) instead of audio: %3</source>
        <translation>%1 envió una página (%2) en lugar de audio: %3</translation>
    </message>
    <message>
        <source>The AAC stream names no initialisation segment.</source>
        <translation>El flujo AAC no indica ningún segmento de inicialización.</translation>
    </message>
    <message>
        <source>The HLS stream is not one of MP3 segments.</source>
        <translation>El flujo HLS no está formado por segmentos MP3.</translation>
    </message>
    <message>
        <source>A segment of the HLS stream was empty.</source>
        <translation>Un segmento del flujo HLS estaba vacío.</translation>
    </message>
    <message>
        <source>The stream goes on past what the track can be (%1); it was stopped.</source>
        <translation>El flujo supera el tamaño que puede tener la pista (%1); se ha detenido.</translation>
    </message>
    <message>
        <source>The server sent an empty body.</source>
        <translation>El servidor envió una respuesta vacía.</translation>
    </message>
    <message>
        <source>The body ended after %L1 of %L2 bytes.</source>
        <translation>La respuesta terminó tras %L1 de %L2 bytes.</translation>
    </message>
    <message>
        <source>The body ended early, after %L1 bytes.</source>
        <translation>La respuesta terminó antes de tiempo, tras %L1 bytes.</translation>
    </message>
    <message>
        <source>The body ended after %L1 bytes, where the track&apos;s length needs about %L2.</source>
        <translation>La respuesta terminó tras %L1 bytes, cuando la duración de la pista requiere unos %L2.</translation>
    </message>
    <message>
        <source>%1 sent an empty body instead of audio.</source>
        <translation>%1 envió una respuesta vacía en lugar de audio.</translation>
    </message>
    <message>
        <source>%1 sent an HLS playlist instead of audio.</source>
        <translation>%1 envió una lista de reproducción HLS en lugar de audio.</translation>
    </message>
    <message>
        <source>%1 sent a page instead of audio.</source>
        <translation>%1 envió una página en lugar de audio.</translation>
    </message>
    <message>
        <source>%1 sent JSON instead of audio.</source>
        <translation>%1 envió JSON en lugar de audio.</translation>
    </message>
    <message>
        <source>%1 sent compressed data instead of audio.</source>
        <translation>%1 envió datos comprimidos en lugar de audio.</translation>
    </message>
    <message>
        <source>%1 sent something that is no AAC audio.</source>
        <translation>%1 envió algo que no es audio AAC.</translation>
    </message>
    <message>
        <source>%1 sent something that is no MP3 audio.</source>
        <translation>%1 envió algo que no es audio MP3.</translation>
    </message>
</context>
</TS>
