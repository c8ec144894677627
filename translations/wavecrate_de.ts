<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CommandTable</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to Downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Tracks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Wavecrate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Facebook</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel all downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit Wavecrate..</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DownloadController</name>
    <message>
        <source>A download failed. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This filename is already used, please choose another filename.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be renamed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File not found!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has been downloaded.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DownloadFiles</name>
    <message>
        <source>no file descriptor is left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a file of that name exists</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DownloadListModel</name>
    <message>
        <source>Waiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finished!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N/A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filename:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DownloadQueue</name>
    <message>
        <source>%1 is no JPEG or PNG picture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file has no cover: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tags of %1 could not be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No download folder is set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The download folder %1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The download folder %1 cannot be written to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not downloadable: protected or removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service&apos;s answer for the stream could not be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service gave no stream address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The HLS stream changed while it was fetched.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Remaining</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 could not be named %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HlsPlaylist</name>
    <message>
        <source>The stream is not an HLS playlist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The HLS stream is cut into byte ranges, which this program cannot fetch.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The HLS stream is encrypted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The HLS stream is not a plain playlist of MP3 segments.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The HLS playlist names a segment that is no web address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The HLS playlist names no segments.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HttpChannel</name>
    <message>
        <source>The network library could not be started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The network library could not open a connection handle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The network library cannot add trusted certificates: it needs to be built on OpenSSL.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The network library could not start the request: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 answered with HTTP status %2%3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data received from %1 could not be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 sent nothing for %2 seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transfer from %1 broke off after 0 bytes: it resumed at byte %2 instead of %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No connection to %1 within %2 seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The address %1 cannot be requested: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not connect to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The secure connection to %1 failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transfer from %1 broke off after %2 bytes: %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tracks found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Folder:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloads in the list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finished downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Downloader</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search &amp;results limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>500 Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>200 Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100 Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>50 Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Minimize to Tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Notify on finished download</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchController</name>
    <message>
        <source>preview only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>previews only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>protected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>blocked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>without MP3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 track left out: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 tracks left out: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter an artist, band or tracks.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find Tracks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service&apos;s answer could not be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The search failed. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The listing failed. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The search stopped early; the list may be incomplete. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The listing stopped early; the list may be incomplete. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can only import playlists, profiles and tracks, please try another one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can only import tracks, please try another one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no MP3 available for this track, please try another one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not get Details from SoundCloud. Please check if the URL is valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not get Details from SoundCloud. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not get Details from SoundCloud: its answer could not be read (%1).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ServiceFailure</name>
    <message>
        <source>%1 The service refused the client ID: set a valid one under Settings → Settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 The service asks for fewer requests: try again in a minute.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings could not be read from %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>About Wavecrate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright © 2026 Nordvane, written by Tessaly Lindqvist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wavecrate is free to use, without limitations. Would you like an edition with your own company name and logo? Write to info@nordvane.com. And if you like Wavecrate, please like Nordvane on Facebook!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>There are running downloads. Are you sure you want to exit?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TfrmSettings</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wavecrate Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Common: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can change the useragent if you encounter problems with the downloader. Only change this if you know what it is for, if you change it the downloader might not work as expected!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Useragent: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remember window position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> SoundCloud: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only change the SoundCloud Client-id if you have problems, and you know what the Client-id is and where to get it. If you enter a invalid Client-id the application might not work as expected!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> SoundCloud Client-id: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Download Speed Limit: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can set a download speed limit to throttle the download speed. This can be usefull if you download a big list of MP3&apos;s, and to prevent the downloader to use all available download speed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Throttle: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write tags to downloaded files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrackResultsModel</name>
    <message>
        <source>ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Likes:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrackTagWriter</name>
    <message>
        <source>The file cannot be opened for writing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tags could not be saved into the file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
