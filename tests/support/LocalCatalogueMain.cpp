// A local catalogue to try the program against by hand (see HACKING.md): the
// test server on a fixed port with tracks that fail in every way a download
// can, and a check of what a download folder holds afterwards.

#include "CatalogueServer.h"
#ifdef LOCAL_CATALOGUE_TONES
#include "SoundServer.h"
#endif

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QTimeZone>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

enum class Trouble {
    None,
    NoStreamAddress, // the stream address request is answered 404
    AudioRefused, // the audio is answered 403
    ResetMidBody,
    ShortBody,
    NoContentLength, // a whole body, ended by closing: a good file
    Stall, // half the body, then silence until the idle time-out
    Crawl, // a good file in 64 KB pieces two seconds apart
    HlsOnly, // a good file in HLS segments, no progressive MP3
    HlsExpires, // HLS only, and a segment's address has expired once
    HlsCrawl, // HLS only, each segment in 64 KB pieces a second apart
    Busy, // the stream address is answered 429 twice, then given
    PreviewOnly, // only 30 s previews for subscribers: never listed
    Protected, // DRM: its unencrypted streams answer 404
    EncryptedOnly, // only encrypted streams: never listed
    Blocked, // no streams here: never listed
    AacOnly, // only AAC on HLS, at 160 and 96 kbit/s: a good .m4a (or MP3 made of it)
    AacExpires, // AAC only, segments named whole, a fragment's address expired once
    AacAndMp3, // a progressive MP3, an MP3 on HLS and an AAC: good either way
    AacDrmOnly, // only encrypted AAC and a broken adaptive one: never saved
    AacPreviewOnly, // only a 30 s AAC preview for subscribers: never saved
};

struct Kind
{
    Trouble trouble;
    const char *name;
    bool good; // the whole file should arrive
};

constexpr Kind Kinds[] = {
    {Trouble::None, "good", true},
    {Trouble::NoStreamAddress, "no stream address", false},
    {Trouble::AudioRefused, "audio refused", false},
    {Trouble::ResetMidBody, "reset mid-body", false},
    {Trouble::ShortBody, "short body", false},
    {Trouble::NoContentLength, "no length", true},
    {Trouble::Stall, "stall", false},
    {Trouble::Crawl, "crawl", true},
    {Trouble::HlsOnly, "hls only", true},
    {Trouble::HlsExpires, "hls expires", true},
    {Trouble::HlsCrawl, "hls crawl", true},
    {Trouble::Busy, "busy", true},
    {Trouble::PreviewOnly, "preview only", false},
    {Trouble::Protected, "protected", false},
    {Trouble::EncryptedOnly, "encrypted only", false},
    {Trouble::Blocked, "blocked", false},
    {Trouble::AacOnly, "aac only", true},
    {Trouble::AacExpires, "aac expires", true},
    {Trouble::AacAndMp3, "aac and mp3", true},
    {Trouble::AacDrmOnly, "aac drm only", false},
    {Trouble::AacPreviewOnly, "aac preview only", false},
};

const Kind &kindOf(int index)
{
    return Kinds[index % std::size(Kinds)];
}

QString titleOf(int index)
{
    return u"Local %1 %2"_s.arg(index, 2, 10, QLatin1Char('0')).arg(QString::fromLatin1(kindOf(index).name));
}

constexpr qint64 FirstId = 9001;

// With --tones the tracks are real MP3s, a tone of its own for each, to
// listen to; otherwise filler bytes.
bool WithTones = false;

CatalogueTrack trackOf(int index)
{
    CatalogueTrack track;
    track.id = FirstId + index;
    track.title = titleOf(index);
    track.genre = u"localgenre"_s;
    track.durationMs = 60000 + 1000 * index;
    track.permalink = u"local/track-%1"_s.arg(index);
    // A day apart, the last the newest: the profile lists it first.
    track.displayDate =
        QDateTime(QDate(2024, 1, 1), QTime(12, 0), QTimeZone::utc()).addDays(index).toString(Qt::ISODate);
    track.artwork = index % 3 == 2 ? CatalogueTrack::Artwork::Png : CatalogueTrack::Artwork::Jpeg;
    track.userName = u"local uploader"_s;
    // Every other track as a label publishes it, so that the files' tags show
    // both kinds of artist.
    if (index % 2 == 0) {
        track.publisherArtist = u"Local Artist %1"_s.arg(index);
        track.albumTitle = u"Local Album"_s;
        track.releaseDate = u"2019-05-03T00:00:00Z"_s;
    }
    track.audioSize = (200 + 37 * (index % 11)) * 1024;
    switch (kindOf(index).trouble) {
    case Trouble::HlsOnly:
    case Trouble::HlsExpires:
    case Trouble::HlsCrawl: track.progressive = false; break;
    case Trouble::PreviewOnly: track.access = CatalogueTrack::Access::Preview; break;
    case Trouble::Protected: track.encrypted = true; break;
    case Trouble::EncryptedOnly:
        track.encrypted = true;
        track.progressive = false;
        track.hls = false;
        break;
    case Trouble::Blocked: track.access = CatalogueTrack::Access::Blocked; break;
    case Trouble::AacOnly:
    case Trouble::AacExpires:
        track.progressive = false;
        track.hls = false;
        track.aac = true;
        track.aac96 = true;
        track.aacRelativeSegments = kindOf(index).trouble == Trouble::AacOnly;
        break;
    case Trouble::AacAndMp3: track.aac = true; break;
    case Trouble::AacDrmOnly:
        track.progressive = false;
        track.hls = false;
        track.encrypted = true;
        track.abr = true;
        break;
    case Trouble::AacPreviewOnly:
        track.progressive = false;
        track.hls = false;
        track.aac = true;
        track.access = CatalogueTrack::Access::Preview;
        break;
    default: break;
    }
#ifdef LOCAL_CATALOGUE_TONES
    if (WithTones) {
        QString problem;
        track.audio = MakeToneMp3({{220.0 + 20.0 * index, static_cast<double>(track.durationMs) / 1000}}, &problem);
        if (track.audio.isEmpty())
            qFatal("No tone for track %d: %s", index, qPrintable(problem));
        track.audioSize = track.audio.size();
    }
#endif
    return track;
}

// The client ID the catalogue accepts. The program starts with another one,
// as after the web app has replaced it, and reads this one from the
// catalogue's web app page.
const QString LocalClientId = u"LocalCatalogueCurrentClientId001"_s;

void serve(CatalogueServer &server, int count)
{
    server.setWebHost(server.hostAndPort());
    server.setClientId(LocalClientId);
    server.setWebAppClientId(LocalClientId);
    for (int i = 0; i < count; ++i) {
        const CatalogueTrack track = trackOf(i);
        server.addTrack(track);
        const QString audio = u"/audio/%1.mp3"_s.arg(track.id);
        switch (kindOf(i).trouble) {
        case Trouble::None: break;
        case Trouble::NoStreamAddress: server.setStatus(u"/media/%1/stream/progressive"_s.arg(track.id), 404); break;
        case Trouble::AudioRefused: server.setStatus(audio, 403); break;
        case Trouble::ResetMidBody: server.setFault(audio, Fault::ResetMidBody); break;
        case Trouble::ShortBody: server.setFault(audio, Fault::ShortBody); break;
        case Trouble::NoContentLength: server.setFault(audio, Fault::NoContentLength); break;
        case Trouble::Stall: server.setFault(audio, Fault::Stall); break;
        case Trouble::Crawl: server.setPieces(audio, 64 * 1024, 2000); break;
        case Trouble::HlsExpires: server.setStatus(CatalogueServer::hlsSegmentPath(track.id, 2), 403, 1); break;
        case Trouble::HlsCrawl:
            for (int segment = 0; segment < track.hlsSegments; ++segment)
                server.setPieces(CatalogueServer::hlsSegmentPath(track.id, segment), 64 * 1024, 1000);
            break;
        case Trouble::Busy: server.setStatus(u"/media/%1/stream/progressive"_s.arg(track.id), 429, 2); break;
        case Trouble::AacExpires:
            for (const AacPreset preset : {AacPreset::Aac160k, AacPreset::Aac96k})
                server.setStatus(CatalogueServer::aacSegmentPath(track.id, 2, preset), 403, 1);
            break;
        default: break;
        }
    }
    // Every track as one playlist, the first five whole in its resolve
    // reply, newest first; and as one profile's uploads.
    CataloguePlaylist playlist;
    playlist.id = 7001;
    playlist.title = u"Local all"_s;
    playlist.permalink = u"local/sets/all"_s;
    CatalogueUser user;
    user.id = 8001;
    user.username = u"local"_s;
    user.permalink = u"local"_s;
    for (int i = count - 1; i >= 0; --i) {
        playlist.trackIds << FirstId + i;
        user.trackIds << FirstId + i;
        // Its likes: every track, newest first, with the playlist among them.
        user.likes << CatalogueUser::Like{FirstId + i, false};
        if (i == count - 2)
            user.likes << CatalogueUser::Like{playlist.id, true};
    }
    server.addPlaylist(playlist);
    server.addUser(user);
}

// What follows a file's ID3v2 tag: the audio that arrived.
QByteArray audioAfterTag(const QByteArray &file)
{
    if (file.size() < 10 || !file.startsWith("ID3"))
        return file;
    qsizetype size = 10;
    for (int i = 6; i < 10; ++i)
        size += static_cast<qsizetype>(static_cast<uchar>(file[i]) & 0x7F) << (7 * (9 - i));
    if (static_cast<uchar>(file[5]) & 0x10)
        size += 10; // a footer
    return file.mid(size);
}

// Why an .m4a is not the track's AAC stream saved whole: it must hold the
// stream's frames (of either bit rate) in a plain movie before its media
// data, and sound exactly as long. Empty when it is.
QString m4aProblem(const QString &path, const CatalogueTrack &track)
{
    const MediaFileFacts facts = ReadMediaFile(path);
    if (!facts.isValid())
        return facts.problem;
    const qsizetype movie = facts.boxes.indexOf("moov");
    const qsizetype media = facts.boxes.indexOf("mdat");
    if (movie < 0 || media < movie || facts.boxes.contains("moof"))
        return u"not a plain MP4 with its movie first"_s;
    for (const AacPreset preset : {AacPreset::Aac160k, AacPreset::Aac96k}) {
        const AacStream stream = CatalogueServer::MakeTrackAacStream(track, preset);
        if (facts.packets != stream.frames)
            continue;
        return facts.durationSamples == stream.samples
            ? QString()
            : u"%1 samples long, not %2"_s.arg(facts.durationSamples).arg(stream.samples);
    }
    return u"not the stream's frames"_s;
}

// Why an MP3 made of a track's AAC stream is not: it must sound as long, to
// a frame or two.
QString convertedProblem(const QString &path, const CatalogueTrack &track)
{
    const MediaFileFacts facts = ReadMediaFile(path);
    if (!facts.isValid())
        return facts.problem;
    const AacStream stream = CatalogueServer::MakeTrackAacStream(track, AacPreset::Aac160k);
    if (facts.codec != "mp3" || std::abs(facts.decodedSamples - stream.samples) > 2 * 1152)
        return u"%1 samples of %2, not %3"_s.arg(facts.decodedSamples)
            .arg(QString::fromLatin1(facts.codec))
            .arg(stream.samples);
    return {};
}

// Compares the folder with the catalogue: every good track's file must hold
// its exact bytes after its tag (an MP3 download), or its AAC stream's frames
// (an .m4a), or sound as long (an MP3 made of an AAC stream); no failing
// track may have a file under a final name, and no work file may be left. A track's file may carry a number after its
// title when the folder held that name already, and, named by a file name template, other fields before its title and
// sub-folders; a good track's name holding other bytes is the user's own file and is only listed.
int check(const QString &folder, int count)
{
    QTextStream out(stdout);
    CatalogueServer source;
    for (int i = 0; i < count; ++i)
        source.addTrack(trackOf(i));
    const QDir dir(folder);
    QStringList names;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        names << dir.relativeFilePath(it.next());
    int problems = 0;
    int whole = 0;
    for (int i = 0; i < count; ++i) {
        const QString title = titleOf(i);
        const CatalogueTrack track = trackOf(i);
        const QRegularExpression ownName(u"(^|[/ ])%1\\d*\\.(mp3|m4a)$"_s.arg(QRegularExpression::escape(title)));
        const QByteArray expected = source.audioBody(FirstId + i);
        const bool offersMp3 = track.progressive || track.hls;
        bool found = false;
        for (const QString &name : std::as_const(names)) {
            if (!ownName.match(name).hasMatch())
                continue;
            const QString path = dir.filePath(name);
            QString problem;
            if (name.endsWith(u".m4a"_s)) {
                problem = track.aac || track.aac96 ? m4aProblem(path, track) : u"no AAC offered"_s;
            } else {
                QFile file(path);
                const bool exact = file.open(QIODevice::ReadOnly) && audioAfterTag(file.readAll()) == expected;
                if (!exact)
                    problem = offersMp3 || !track.aac ? u"not the catalogue's (%1 bytes)"_s.arg(QFileInfo(path).size())
                                                      : convertedProblem(path, track);
            }
            if (!kindOf(i).good) {
                out << "FAILING TRACK'S FILE PRESENT  " << name << '\n';
                ++problems;
            } else if (problem.isEmpty()) {
                found = true;
            } else {
                out << "not the catalogue's  " << name << ": " << problem << '\n';
            }
        }
        if (found)
            ++whole;
        else if (kindOf(i).good)
            out << "missing  " << title << (offersMp3 ? ".mp3" : ".m4a") << '\n';
    }
    for (const QString &work : std::as_const(names)) {
        if (!work.endsWith(u".part"_s))
            continue;
        out << "WORK FILE LEFT  " << work << '\n';
        ++problems;
    }
    out << whole << " good files whole, " << problems << " problems\n";
    return problems == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int count = 30;
    QString caFile = QStringLiteral(LOCAL_CATALOGUE_CA_FILE);
    QString checkFolder;
    while (!arguments.isEmpty()) {
        const QString option = arguments.takeFirst();
#ifdef LOCAL_CATALOGUE_TONES
        if (option == u"--tones"_s) {
            WithTones = true;
            continue;
        }
#endif
        const QString value = arguments.isEmpty() ? QString() : arguments.takeFirst();
        if (option == u"--tracks"_s)
            count = std::max(1, value.toInt());
        else if (option == u"--ca"_s)
            caFile = value;
        else if (option == u"--check"_s)
            checkFolder = value;
        else {
            std::fprintf(stderr, "usage: %s [--tracks N] [--ca FILE] [--tones] [--check FOLDER]\n", argv[0]);
            return 2;
        }
    }
    if (!checkFolder.isEmpty())
        return check(checkFolder, count);

    CatalogueServer server(CatalogueServer::Transport::Tls, CatalogueServer::Certificate::Trusted,
                           LOCAL_CATALOGUE_PORT);
    if (!server.saveCaFile(caFile)) {
        std::fprintf(stderr, "cannot write the CA to %s\n", qPrintable(caFile));
        return 1;
    }
    serve(server, count);
    QTextStream out(stdout);
    out << "Serving " << count << " tracks (search for \"local\") at " << server.origin() << ", CA in " << caFile
        << "; all of them as the playlist " << server.origin() << "/local/sets/all and the profile " << server.origin()
        << "/local, whose likes are " << server.origin() << "/local/likes\n";
    for (int i = 0; i < count; ++i)
        out << "  " << FirstId + i << "  " << titleOf(i) << (kindOf(i).good ? "" : "  (fails)") << '\n';
    out.flush();
    return QCoreApplication::exec();
}
