#!/usr/bin/env python3
# Carries finished translations over to messages that moved to another context:
# a message marked unfinished takes the translation that the same source text
# had, finished, in the file as committed at REF.
import subprocess, sys, xml.etree.ElementTree as ET

ref = sys.argv[1]
for path in sys.argv[2:]:
    old = ET.fromstring(subprocess.run(["git", "show", f"{ref}:{path}"], capture_output=True, check=True).stdout)
    known = {}
    for message in old.iter("message"):
        translation = message.find("translation")
        source = message.findtext("source")
        if translation is not None and translation.get("type") is None and source is not None:
            known.setdefault((source, message.get("numerus")), translation)
    tree = ET.parse(path)
    carried = 0
    for message in tree.getroot().iter("message"):
        translation = message.find("translation")
        if translation is None or translation.get("type") != "unfinished":
            continue
        found = known.get((message.findtext("source"), message.get("numerus")))
        if found is None:
            continue
        message.remove(translation)
        message.append(found)
        carried += 1
    tree.write(path, encoding="utf-8", xml_declaration=True)
    print(f"{path}: {carried} carried")
