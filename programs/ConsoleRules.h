#pragma once
// The program console's rules that need no window: which buttons a state enables, how the working
// directory is shortened for the frame's caption, and the texts of its lists and questions.
#include <QString>

// What the buttons depend on.
struct ConsoleState {
    int meterCount = 0;
    int pcCount = 0;
    bool meterSelected = false;
    bool pcSelected = false;
    bool online = false;      // a meter is online
    bool progsLoaded = false; // the meter's programs were read at load
};

// The command buttons' enabled state. Cancel and Change working directory are always enabled.
struct ConsoleButtons {
    bool deleteMeter = false, deleteAllMeter = false, copyToPC = false, copyToPCAll = false;
    bool deletePC = false, deleteAllPC = false, copyToMeter = false, copyToMeterAll = false;
    bool modifyProgram = false, newProgram = false;
    bool operator==(const ConsoleButtons&) const = default;
};

namespace ConsoleRules {

// The rules in their order, a later one overriding an earlier one, for the selection that stands
// once the selection has been restored.
ConsoleButtons Buttons(const ConsoleState& state);

// The caption of the directory frame: the whole directory when it has fewer than three parts
// between "/", else the first part, "/.../" and the last part.
QString ShortWorkDir(const QString& workDir);

// A directory list entry: the number, "   (", the bare file name and ")".
QString PcEntryText(const QString& number, const QString& fileName);

// "(Program No: 950)".
QString ProgNumLine(const QString& number);
// The erase confirmation: "Really erase the selected program?" and the number line.
QString EraseQuestion(const QString& number);
// "Program already existing!", "Modify existing program?" and the number line; without the first
// line when `withExistingLine` is false.
QString ExistingQuestion(const QString& number, bool withExistingLine = true);
// "Program copying canceled!" and "The programs were not completely copied!".
QString CopyCancelledText();
// "All program locations occupied!" and "Please erase a program first!".
QString NoFreeNumberText();

} // namespace ConsoleRules
