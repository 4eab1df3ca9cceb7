// The driver of the README's host code (readme_blocks_test.sh): each README
// section's blocks are built with the steps appended to them from this folder,
// and this program runs the steps as a host screen would. argv[1]: a scratch
// folder for the setup files, the history file and the picture.

#include <QApplication>
#include <QString>

#include <cstdio>
#include <functional>

void ReadmeChartSteps(const QString& folder, const std::function<void(bool, const char*)>& expect);
void ReadmeControlSteps(const QString& folder, const std::function<void(bool, const char*)>& expect);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: readme_blocks <scratch folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    int failures = 0;
    const auto expect = [&failures](bool ok, const char* what) {
        if (ok) return;
        std::fprintf(stderr, "README host code: %s\n", what);
        ++failures;
    };
    ReadmeChartSteps(folder, expect);
    ReadmeControlSteps(folder, expect);
    if (failures == 0) std::printf("README host code: every step as the README says\n");
    return failures == 0 ? 0 : 1;
}
