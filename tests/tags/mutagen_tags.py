"""Tags as mutagen reads and writes them, for the tests that check what library tools see.

  mutagen_tags.py dump PATH            one line per value: "KEY<TAB>VALUE"
  mutagen_tags.py write PATH KEY=VALUE ...   adds the values (a repeated KEY: several values)

KEY is mutagen's own: ID3 frame keys ("TPE1", "TXXX:MusicBrainz Album Id", "COMM:desc:eng",
"USLT:desc:eng", "UFID:http://musicbrainz.org", "POPM:email" with the value "rating/count"),
Vorbis comment names and APEv2 item names upper-cased, MP4 atom names ("----:com.apple.iTunes:..."
for free-form ones). Pictures of FLAC and Ogg files dump as "PICTURE<TAB>type WxHxdepth colours".
Newlines in values dump as "\\n". ID3 tags are written as ID3v2.4.
"""
import base64
import sys

import mutagen
import mutagen.flac
import mutagen.id3
import mutagen.mp4
from mutagen._vorbis import VComment


def emit(key, value):
    print(f"{key}\t{str(value).replace(chr(10), chr(92) + 'n')}")


def emit_picture(p):
    emit("PICTURE", f"{p.type} {p.width}x{p.height}x{p.depth} {p.colors}")


def dump_id3(tags):
    for key, frame in tags.items():
        if isinstance(frame, mutagen.id3.APIC):
            continue
        if isinstance(frame, mutagen.id3.UFID):
            emit(key, frame.data.decode())
        elif isinstance(frame, mutagen.id3.POPM):
            emit(key, f"{frame.rating}/{getattr(frame, 'count', 0)}")
        elif isinstance(frame, (mutagen.id3.COMM, mutagen.id3.USLT)):
            emit(key, frame.text if isinstance(frame.text, str) else "\n".join(frame.text))
        elif hasattr(frame, "text"):
            for value in frame.text:
                emit(key, value)


def dump(path):
    f = mutagen.File(path)
    if f is None or f.tags is None:
        return
    tags = f.tags
    if isinstance(tags, mutagen.id3.ID3):
        dump_id3(tags)
        return
    if isinstance(f, mutagen.flac.FLAC):
        for p in f.pictures:
            emit_picture(p)
    kind = type(tags).__name__
    for key, values in tags.items():
        if isinstance(tags, VComment):  # a list per name
            if key.upper() == "METADATA_BLOCK_PICTURE":
                for value in values:
                    emit_picture(mutagen.flac.Picture(base64.b64decode(value)))
                continue
            for value in values:
                emit(key.upper(), value)
        elif kind == "APEv2":
            if values.kind == 0:  # text: a list of values
                for value in values:
                    emit(key.upper(), value)
        elif kind == "MP4Tags":
            if key == "covr":
                continue
            for value in values:
                emit(key, value.decode() if isinstance(value, bytes) else value)


def id3_frame(key, values):
    kind, _, rest = key.partition(":")
    if kind == "TXXX":
        return mutagen.id3.TXXX(encoding=3, desc=rest, text=values)
    if kind == "UFID":
        return mutagen.id3.UFID(owner=rest, data=values[0].encode())
    if kind == "POPM":
        rating, count = values[0].split("/")
        return mutagen.id3.POPM(email=rest, rating=int(rating), count=int(count))
    if kind in ("COMM", "USLT"):
        desc, _, lang = rest.rpartition(":")
        text = values[0] if kind == "USLT" else values
        return getattr(mutagen.id3, kind)(encoding=3, lang=lang, desc=desc, text=text)
    return getattr(mutagen.id3, kind)(encoding=3, text=values)


def write(path, pairs):
    fields = {}
    for pair in pairs:
        key, _, value = pair.partition("=")
        fields.setdefault(key, []).append(value)
    f = mutagen.File(path)
    if isinstance(f, mutagen.mp4.MP4):
        for key, values in fields.items():
            f[key] = [mutagen.mp4.MP4FreeForm(v.encode()) for v in values] if key.startswith("----") else values
        f.save()
    elif f is not None and f.mime and "audio/mp3" in f.mime:
        tags = mutagen.id3.ID3()
        for key, values in fields.items():
            tags.add(id3_frame(key, values))
        tags.save(path, v2_version=4)
    else:
        for key, values in fields.items():
            f[key] = values
        f.save()


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        dump(sys.argv[2])
    else:
        write(sys.argv[2], sys.argv[3:])
