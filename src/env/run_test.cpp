/*
 * Tests the line scanner case by case. Also checks that add_imported_packages leaves out
 * standard-library modules, records imports under their distribution names, and adds nothing that
 * an already listed package covers.
 */
#include "env/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// One source line and the module name expected from it, empty when none.
struct LineCase {
    std::string line;
    std::string module;
};

TEST(ImportedModule, FindsTheFirstModuleOfAnImportLine) {
    // Several cases look like imports but yield nothing: importlib has no space after the keyword,
    // and from-imports of a dotted or relative module are skipped.
    const std::vector<LineCase> cases = {
        {"import numpy", "numpy"},
        {"import numpy as np", "numpy"},
        {"import a, b", "a"},
        {"import a.b", "a"},
        {"    import _private2", "_private2"},
        {"\t\f\vimport\t\tyaml\r", "yaml"},
        {"from PIL import Image", "PIL"},
        {"from  sklearn\timport svm", "sklearn"},
        {"from x importer", "x"},  // the keyword is only a prefix test
        {"x = 'import os'", ""},
        {"importlib", ""},
        {"import", ""},
        {"import 3d", ""},
        {"from sklearn.svm import SVC", ""},
        {"from . import c", ""},
        {"from .pkg import c", ""},
        {"from x", ""},
        {"from ximport y", ""},
        {"# import os", ""},
        {"", ""},
    };
    for (const LineCase& c : cases) EXPECT_EQ(imported_module(c.line), c.module) << "line: " << c.line;
}

// Collects the package names in order, and checks that every package has an empty version.
std::vector<std::string> names_of(const ProjectManifest& manifest) {
    std::vector<std::string> names;
    for (const PackageSpec& p : manifest.packages) {
        names.push_back(p.name);
        EXPECT_EQ(p.version, "") << p.name;
    }
    return names;
}

TEST(AddImportedPackages, AppendsEachThirdPartyDistributionOnce) {
    ProjectManifest manifest;
    add_imported_packages(manifest,
                          "from __future__ import annotations\n"
                          "import os, sys\n"
                          "import platform\n"
                          "from typing import List\n"
                          "import numpy as np\n"
                          "import cv2\n"
                          "from PIL import Image\n"
                          "import yaml\n"
                          "from sklearn import svm\n"
                          "from sklearn.svm import SVC\n"
                          "import numpy\n"
                          "import requests");  // last line without a line feed
    // numpy is added once despite two imports, the dotted sklearn.svm line adds nothing, and the
    // standard-library lines add nothing; cv2, PIL and yaml appear under their distribution names.
    EXPECT_EQ(names_of(manifest),
              (std::vector<std::string>{"numpy", "opencv-python", "Pillow", "PyYAML", "scikit-learn", "requests"}));
}

TEST(AddImportedPackages, PackagesAlreadyListedCoverTheirImports) {
    const std::vector<std::vector<PackageSpec>> covering = {
        {{"cv2", ""}},
        {{"cv2", "4.8.0.76"}},
        {{"opencv-python", "4.8.0.76"}},
        {{"python-opencv", ""}},
    };
    // Each listing covers import cv2, whether it is pinned or not and whether it uses the import
    // name, the distribution name or python-opencv, so the count stays at one.
    for (const auto& packages : covering) {
        ProjectManifest manifest;
        manifest.packages = packages;
        add_imported_packages(manifest, "import cv2\n");
        EXPECT_EQ(manifest.packages.size(), 1u) << packages[0].name << "==" << packages[0].version;
    }

    // Names are compared with their letter case, and yaml is exported as yaml.
    ProjectManifest manifest;
    manifest.packages = {{"NumPy", ""}, {"yaml", ""}};
    add_imported_packages(manifest, "import numpy\nimport yaml\n");
    // The listed entries stay first, and the lowercase numpy and PyYAML are appended after them.
    EXPECT_EQ(names_of(manifest), (std::vector<std::string>{"NumPy", "yaml", "numpy", "PyYAML"}));
}
}  // namespace
