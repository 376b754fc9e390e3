// The telescope's windows: Scope Coordinates (LX200_COORDINATES), Telescope
// Control (LX200_CONTROL), Center Scope (CENTER_SCOPE), and the dialogs
// GENERAL, MICROGUIDER, ALTALIGN and ALIGNTEL. Thin: they show what the
// telescope session decides and forward their buttons. Every control carries
// its id as objectName.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "settings/settings.h"
#include "telescope/telescope_session.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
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
  // A mount on an INDI server: its activity and the driver's latest message
  // under the coordinates (lines 3 and 4, hidden otherwise).
  void SetStatus(const std::string& activity, const std::string& message);
  QString Status(int i) const;

 private:
  QLabel* lines_[2] = {nullptr, nullptr};
  QLabel* status_[2] = {nullptr, nullptr};
};

class TelescopeControlWindow final : public QDialog {
  Q_OBJECT
 public:
  // button(id, pulseChecked) runs a panel button. For a mount on an INDI
  // server (`indi`) the focuser buttons give way to Abort, Park, Unpark,
  // Tracking and a status line.
  TelescopeControlWindow(QWidget* parent, std::function<void(int, bool)> button, bool indi = false);
  // Labels and checked rate from the panel state.
  void Show(const ControlPanelState& state);
  // INDI: the mount's state; the rate buttons name the driver's rates.
  void ShowMount(const IndiMountStatus& status, const std::string& activity);
  QAbstractButton* Control(int id) const;
  QString StatusText() const;

 private:
  std::function<void(int, bool)> button_;
  std::map<int, QAbstractButton*> controls_;
  QLabel* status_ = nullptr;
};

// Connect to INDI Server: host and port, Connect, the server's telescopes
// in a list, OK connects the chosen one. The connection runs on the mount's
// own thread; the dialog looks at its state ten times a second, so a slow
// or dead server never holds the window.
class IndiConnectDialog final : public QDialog {
  Q_OBJECT
 public:
  // `reconnect`: connect at once, and to address.device when listed.
  IndiConnectDialog(QWidget* parent, const IndiAddress& address, bool reconnect);
  ~IndiConnectDialog() override;
  // After Accepted: the mount with its device connected, and the address.
  std::unique_ptr<IndiMount> TakeMount() { return std::move(mount_); }
  const IndiAddress& Address() const { return address_; }
  QString StatusText() const;
  QListWidget* Devices() const { return devices_; }
  void StartConnect();  // the Connect button
  void accept() override;
  void reject() override;

 private:
  void Tick();
  QLineEdit* host_ = nullptr;
  QLineEdit* port_ = nullptr;
  QListWidget* devices_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* connect_ = nullptr;
  QPushButton* ok_ = nullptr;
  QTimer* timer_ = nullptr;
  std::unique_ptr<IndiMount> mount_;
  IndiAddress address_;
  IndiLink shown_ = IndiLink::kOff;
  bool reconnect_ = false, connectingDevice_ = false;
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
