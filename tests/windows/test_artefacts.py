"""The zip and the installer as a user downloads them: the zip holds Qt's translations and the
licence texts of all it ships, and a second build of the same commit gives the same bytes, the
artefacts being replaced whole while one is read."""

import hashlib
import os
import pathlib
import subprocess
import zipfile

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]


def zip_path(request):
    folder = pathlib.Path(request.config.getoption("--program-dir"))
    return folder.with_name(folder.name + ".zip")


@pytest.mark.parametrize("name, says", [
    ("licenses/README.txt", b"LGPL-3.0.txt"),
    ("licenses/LGPL-3.0.txt", b"GNU LESSER GENERAL PUBLIC LICENSE"),
    ("licenses/GPL-3.0.txt", b"GNU GENERAL PUBLIC LICENSE"),
    ("licenses/Qt-third-party.txt", b"PCRE2"),
    ("licenses/Qt-source.txt", b"qt6-base_6.4.2+dfsg.orig.tar.xz"),
    ("licenses/qt-build/windows-qt.sh", b"configure_options=("),
    ("licenses/Qt-translations.txt", b"Qt-1.0 exception"),
    ("licenses/mingw-gcc-runtime.txt", b"GCC RUNTIME LIBRARY EXCEPTION"),
    ("licenses/mingw-w64-runtime.txt", b"winpthreads"),
    ("README.txt", b"licenses\\Qt-source.txt"),
    ("translations/qtbase_zh_CN.qm", b""),
    ("translations/qtbase_de.qm", b""),
])
def test_the_zip_ships(request, name, says):
    with zipfile.ZipFile(zip_path(request)) as archive:
        folder = archive.namelist()[0].split("/")[0]
        data = archive.read(f"{folder}/{name}")
    assert says in data
    if name.endswith(".txt"):
        assert data.count(b"\n") == data.count(b"\r\n"), "Windows line ends"


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def test_a_second_build_gives_the_same_bytes_in_place(request):
    archive = zip_path(request)
    dist = archive.parent
    setup = pathlib.Path(request.config.getoption("--installer"))
    before = {path.name: sha256(path) for path in (archive, setup)}
    sums = [before[archive.name], archive.name, before[setup.name], setup.name]
    assert (dist / "SHA256SUMS").read_text().split() == sums
    # A zip being read while the build runs again stays whole: the new one is renamed over it.
    with open(archive, "rb") as reading:
        subprocess.run([str(SOURCE / "scripts" / "build-windows.sh")], check=True, timeout=1800,
                       env=dict(os.environ, WINDOWS_BUILD_DIR=str(dist.parent)),
                       stdout=subprocess.DEVNULL)
        with zipfile.ZipFile(reading) as old:
            assert old.testzip() is None
    after = {path.name: sha256(path) for path in (archive, setup)}
    assert after == before
