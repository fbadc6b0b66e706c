// Keeps the intake library non-empty while its readers are being written.
namespace tessaro::intake_detail {
int placeholder = 0;
}
