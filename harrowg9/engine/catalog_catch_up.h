#pragma once
// A run that finds its set's last catalog behind the archive makes the catalog again from the
// archive before it does its own work. A run cut short after its job file counted it but before
// its catalog was in place (killed, power lost) leaves the catalog a run behind, or none at all;
// a run that then found nothing new would leave it so.
namespace harrowg9 {

class CTaskJob;

// Behind: the catalog the job file names last is missing, or the archive on a fixed or network
// drive is no longer the file (size and time) the catalog was made of. The catalog is made from
// the archive, keeping what the old one attaches (file list, sources, MD5 list, comment), and the
// task log says so. Nothing for a run that replaces that archive, for targets on removable media,
// discs and servers, and for plain copies.
void CatchUpSetCatalog(CTaskJob& job);

}  // namespace harrowg9
