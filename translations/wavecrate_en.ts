<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>DownloadController</name>
    <message numerus="yes">
        <source>%n track(s) left out: downloaded before. &quot;Download Again&quot; adds them.</source>
        <translation>
            <numerusform>%n track left out: downloaded before. &quot;Download Again&quot; adds it.</numerusform>
            <numerusform>%n tracks left out: downloaded before. &quot;Download Again&quot; adds them.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear %n row(s), %1?</source>
        <translation>
            <numerusform>Clear %n row, %1?</numerusform>
            <numerusform>Clear %n rows, %1?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them not finished</source>
        <translation>
            <numerusform>%n of them not finished</numerusform>
            <numerusform>%n of them not finished</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear %n unfinished row(s)?</source>
        <translation>
            <numerusform>Clear %n unfinished row?</numerusform>
            <numerusform>Clear %n unfinished rows?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n failed</numerusform>
            <numerusform>%n failed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n download(s) failed</source>
        <translation>
            <numerusform>%n download failed</numerusform>
            <numerusform>%n downloads failed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) downloaded</source>
        <translation>
            <numerusform>%n track downloaded</numerusform>
            <numerusform>%n tracks downloaded</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n failed</source>
        <translation>
            <numerusform>, %n failed</numerusform>
            <numerusform>, %n failed</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Following</name>
    <message numerus="yes">
        <source>%n from %1</source>
        <translation>
            <numerusform>%n from %1</numerusform>
            <numerusform>%n from %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n new track(s): %1</source>
        <translation>
            <numerusform>%n new track: %1</numerusform>
            <numerusform>%n new tracks: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FormatDurationString</name>
    <message numerus="yes">
        <source>%nyears</source>
        <translation>
            <numerusform>%nyears</numerusform>
            <numerusform>%nyears</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%nmonths</source>
        <translation>
            <numerusform>%nmonths</numerusform>
            <numerusform>%nmonths</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%ndays</source>
        <translation>
            <numerusform>%ndays</numerusform>
            <numerusform>%ndays</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%nh</source>
        <translation>
            <numerusform>%nh</numerusform>
            <numerusform>%nh</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%nm</source>
        <translation>
            <numerusform>%nm</numerusform>
            <numerusform>%nm</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%ns</source>
        <translation>
            <numerusform>%ns</numerusform>
            <numerusform>%ns</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SearchController</name>
    <message numerus="yes">
        <source>%n track(s) left out: %1</source>
        <translation>
            <numerusform>%n track left out: %1</numerusform>
            <numerusform>%n tracks left out: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n playlist(s) not listed</source>
        <translation>
            <numerusform>%n playlist not listed</numerusform>
            <numerusform>%n playlists not listed</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message numerus="yes">
        <source>The value of &apos;%1&apos; is longer than %n characters</source>
        <translation>
            <numerusform>The value of &apos;%1&apos; is longer than %n characters</numerusform>
            <numerusform>The value of &apos;%1&apos; is longer than %n characters</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TerminalRun</name>
    <message numerus="yes">
        <source>%1: %n new track(s)</source>
        <translation>
            <numerusform>%1: %n new track</numerusform>
            <numerusform>%1: %n new tracks</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n liked playlist(s) not opened</source>
        <translation>
            <numerusform>%n liked playlist not opened</numerusform>
            <numerusform>%n liked playlists not opened</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) listed</source>
        <translation>
            <numerusform>%n track listed</numerusform>
            <numerusform>%n tracks listed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n track(s) saved</source>
        <translation>
            <numerusform>%n track saved</numerusform>
            <numerusform>%n tracks saved</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n downloaded before</source>
        <translation>
            <numerusform>%n downloaded before</numerusform>
            <numerusform>%n downloaded before</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n failed</numerusform>
            <numerusform>%n failed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n address(es) not listed in full</source>
        <translation>
            <numerusform>%n address not listed in full</numerusform>
            <numerusform>%n addresses not listed in full</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TfrmSettings</name>
    <message numerus="yes">
        <source> hour(s)</source>
        <translation>
            <numerusform> hour</numerusform>
            <numerusform> hours</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TrackListing</name>
    <message numerus="yes">
        <source>The listing stopped after %n page(s) of the service&apos;s.</source>
        <translation>
            <numerusform>The listing stopped after %n page of the service&apos;s.</numerusform>
            <numerusform>The listing stopped after %n pages of the service&apos;s.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n preview(s) only</source>
        <translation>
            <numerusform>%n preview only</numerusform>
            <numerusform>%n previews only</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n protected</source>
        <translation>
            <numerusform>%n protected</numerusform>
            <numerusform>%n protected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n blocked</source>
        <translation>
            <numerusform>%n blocked</numerusform>
            <numerusform>%n blocked</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n without audio that can be saved</source>
        <translation>
            <numerusform>%n without audio that can be saved</numerusform>
            <numerusform>%n without audio that can be saved</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n streamed from a host not the service&apos;s</source>
        <translation>
            <numerusform>%n streamed from a host not the service&apos;s</numerusform>
            <numerusform>%n streamed from a host not the service&apos;s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unavailable</source>
        <translation>
            <numerusform>%n unavailable</numerusform>
            <numerusform>%n unavailable</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unreadable</source>
        <translation>
            <numerusform>%n unreadable</numerusform>
            <numerusform>%n unreadable</numerusform>
        </translation>
    </message>
</context>
</TS>
