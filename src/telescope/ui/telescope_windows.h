// The telescope's windows: Scope Coordinates (LX200_COORDINATES), Telescope
// Control (LX200_CONTROL), Center Scope (CENTER_SCOPE), and the dialogs
// GENERAL, MICROGUIDER, ALTALIGN and ALIGNTEL. Thin: they show what the
// telescope session decides and forward their buttons. Every control carries
// its id as objectName.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <string>

#include "settings/settings.h"
#include "telescope/telescope_session.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace cv {

// Latin-1 program text (0xB0 degree sign) for a label.
QString ScopeText(const std::string& latin1);

class ScopeCoordinatesWindow final : public QDialog {
  Q_OBJECT
 public:
  explicit ScopeCoordinatesWindow(QWidget* parent);
  void SetLines(const std::string& line1, const std::string& line2);
  QString Line(int i) const;

 private:
  QLabel* lines_[2] = {nullptr, nullptr};
};

class TelescopeControlWindow final : public QDialog {
  Q_OBJECT
 public:
  // button(id, pulseChecked) runs a panel button.
  TelescopeControlWindow(QWidget* parent, std::function<void(int, bool)> button);
  // Labels and checked rate from the panel state.
  void Show(const ControlPanelState& state);
  QAbstractButton* Control(int id) const;

 private:
  std::function<void(int, bool)> button_;
  std::map<int, QAbstractButton*> controls_;
};

class CenterScopeWindow final : public QDialog {
  Q_OBJECT
 public:
  CenterScopeWindow(QWidget* parent, std::function<void()> star);
  void SetLines(const std::string& line1, const std::string& line2);
  QString Line(int i) const;

 private:
  QLabel* lines_[2] = {nullptr, nullptr};
};

// GENERAL: polling interval (3..6) and port (7, 8) on a copy.
class GeneralDialog final : public QDialog {
  Q_OBJECT
 public:
  GeneralDialog(QWidget* parent, Settings& copy);
  void accept() override;
  QRadioButton* Radio(int id) const { return radios_.at(id); }

 private:
  Settings& copy_;
  std::map<int, QRadioButton*> radios_;
};

// MICROGUIDER: resolutions (3, 5), reverse flags (4, 6), Clock On (7), Test
// Mode (8). OK refuses a resolution outside 1024..32768 with a beep and the
// entry selected.
class EncoderSettingsDialog final : public QDialog {
  Q_OBJECT
 public:
  EncoderSettingsDialog(QWidget* parent, Settings& copy, std::function<void()> beep);
  void accept() override;
  QLineEdit* Edit(int id) const { return id == 3 ? az_ : alt_; }
  QCheckBox* Check(int id) const { return checks_.at(id); }

 private:
  Settings& copy_;
  std::function<void()> beep_;
  QLineEdit* az_ = nullptr;
  QLineEdit* alt_ = nullptr;
  std::map<int, QCheckBox*> checks_;
};

// ALTALIGN: "Align Altitude Encoder".
class AltAlignDialog final : public QDialog {
  Q_OBJECT
 public:
  AltAlignDialog(QWidget* parent, int currentAngle);
  AltAlignChoice Choice() const { return choice_; }
  QAbstractButton* Control(int id) const { return controls_.at(id); }

 private:
  AltAlignChoice choice_;
  std::map<int, QAbstractButton*> controls_;
};

// ALIGNTEL: "Point telescope very accurately at:" the star; "Continue".
class AlignTelescopeDialog final : public QDialog {
  Q_OBJECT
 public:
  AlignTelescopeDialog(QWidget* parent, const std::string& starName);
};

}  // namespace cv
