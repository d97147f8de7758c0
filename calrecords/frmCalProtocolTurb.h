#pragma once
// The modal window "Calibration record - Turbidity": reads the turbidity record from the meter
// when it opens (a meter with a turbidity record online), shows the held record with the lot of
// the turbidity standards, lets the user edit the lot, and saves, opens and prints the record.
#include "calrecords/frmCalProtocolBase.h"

#include <QPointer>
#include <array>

class frmCalProtEdit;

class frmCalProtocolTurb : public frmCalProtocolBase {
    Q_OBJECT
public:
    frmCalProtocolTurb(MainHost& host, const WindowServices& services,
                       const CalRecordServices& records, QWidget* owner);
    ~frmCalProtocolTurb() override;

    // The lot editor, once Edit lot has loaded it; it stays loaded for the next use.
    frmCalProtEdit* LotEditor() const;

protected:
    int CaptionId() const override { return 1219; }
    QSize DesignSizeTwips() const override { return {6375, 7530}; }
    bool MeterHasRecord() const override;
    void TagOwnControls() override;
    void ClearOwnLabels() override;
    void ShowOwnLabels(const CalRecordDisplay& display) override;
    QList<QPushButton*> TabOrder() const override;
    void setRecordButtons(bool enabled) override;
    std::optional<CalLot> editLot(const CalLot& lot) override;
    void showLot(const CalLot& lot) override;

private:
    void BuildCharge();

    QGroupBox* frmCharge;
    QLabel* lblLOTTotal;
    QLabel* lblLOTTotalValue;
    QLabel* lblExpiry;
    QLabel* lblExpiryValue;
    QLabel* lblManufacturer;
    QLabel* lblManufacturerValue;
    QLabel* lblUsedStds;
    QLabel* lblStdComment;
    QLabel* lblStdStatus;
    // Per standard (low, middle, high): name, comment, status.
    std::array<std::array<QLabel*, 3>, 3> m_standards;
    QPushButton* cmdEditLOT;
    QPointer<frmCalProtEdit> m_editor;
};
