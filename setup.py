"""Builds the Python module corvane with CMake (the target `python`) and
packs what it lays out in BUILD/python/corvane: the compiled engine, the
package's Python files and the shipped model files."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent


def version():
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"project\(corvane VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        subprocess.run(
            ["cmake", "-S", str(SOURCE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
             "-DBUILD_TESTING=OFF", f"-DPython3_EXECUTABLE={sys.executable}"],
            check=True,
        )
        subprocess.run(
            ["cmake", "--build", str(build), "--target", "python", "-j", str(os.cpu_count() or 1)],
            check=True,
        )
        target = Path(self.get_ext_fullpath(ext.name)).resolve().parent
        if target.exists():
            shutil.rmtree(target)
        shutil.copytree(build / "python" / "corvane", target)


setup(
    name="corvane",
    version=version(),
    description="The Earth's main magnetic field from spherical harmonic model files, on numpy arrays",
    packages=["corvane"],
    package_dir={"corvane": "src/python/corvane"},
    ext_modules=[Extension("corvane._corvane", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
    install_requires=["numpy"],
    zip_safe=False,
)
