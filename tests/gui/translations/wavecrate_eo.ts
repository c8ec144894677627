<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="eo">
<context>
    <name>CommandTable</name>
    <message>
        <source>&amp;Find Tracks</source>
        <translation>&amp;Trovi kantojn</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Download Folder:</source>
        <translation>Elŝuta dosierujo:</translation>
    </message>
</context>
<context>
    <name>DownloadListModel</name>
    <message>
        <source>Filename:</source>
        <translation>Dosiernomo:</translation>
    </message>
</context>
</TS>
