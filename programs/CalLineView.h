#pragma once
// The calibration-line view of the program editor without its window: reads the value pairs,
// computes the line with CCalibration, keeps the calibration state, formats the nine results,
// places the graph, and gives the texts that Take over writes into A0 and the slope.
//
// The state is cleared by every calculation and set only by a successful one; editing the pairs,
// Reset and opening or closing the view leave it alone, so Take over uses the line of the last
// successful calculation.
#include "programs/CalGraph.h"

#include <QStringList>
#include <optional>
#include <utility>

class CCalibration;
class IMessageBox;

class CalLineView {
public:
    static constexpr int Rows = 10;
    static constexpr int ResultRows = 9;
    // The concentration unit of the view, whatever the program's unit field says.
    static constexpr const char* Unit = "mg/l";

    CalLineView(const CCalibration& calibration, IMessageBox& box);

    // Clears the state and the graph, then computes the line from the value-pair texts (x0, y0,
    // x1, y1, ... x9, y9) and shows it. With messages, a failure is reported (too few pairs,
    // the calculation, the graph); without, only the error box of a fault in a drawing routine
    // shows. True when the line was computed, also when the graph then failed.
    bool CalcCalLine(const QStringList& pairTexts, bool showMessages);

    // The texts of A0 and the slope that Take over writes; nullopt before a successful
    // calculation.
    std::optional<std::pair<QString, QString>> TakeOver() const;

    const CalState& state() const { return m_state; }
    const CalGraph& graph() const { return m_graph; }
    // The nine value labels, top to bottom; empty until the first successful calculation, and
    // left as they were by a failed one.
    const QStringList& results() const { return m_results; }

    // "c [mg/l]", the heading of the x column and the title of the x axis.
    static QString XHeading();

private:
    struct Pairs {
        int count = 0;
        QList<double> x, y;
    };
    std::optional<Pairs> GetValuePairs(const QStringList& pairTexts, bool showMessages) const;
    bool CalcAndShowResults(const QStringList& pairTexts, bool showMessages);
    void ShowResults(const double (&r)[8], int count);

    const CCalibration& m_calibration;
    IMessageBox& m_box;
    CalState m_state;
    CalGraph m_graph;
    QStringList m_results;
};
