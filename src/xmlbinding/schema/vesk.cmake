# The discovery tree, device jobs and the event table.

complex_type(vesk:DiscoveryTree
  dd:Version       dd:Version       1..1
  SupportedTree    SupportedTree    1..*
  SupportedIfc     SupportedIfc     0..*
  SupportedFeature SupportedFeature 0..*)

complex_type(vesk:SupportedTree
  dd:ResourceURI  dd:URI          1..1
  dd:ResourceType dd:ResourceType 1..1
  dd:Revision     dd:Revision     1..1
  MinorRevision   dd:Revision     0..1)

complex_type(vesk:SupportedIfc
  ManifestURI     dd:URI          1..1
  dd:ResourceType dd:ResourceType 1..1
  dd:Revision     dd:Revision     1..1
  MinorRevision   dd:Revision     0..1)

complex_type(vesk:SupportedFeature
  dd:ResourceURI  dd:URI          0..1
  dd:ResourceType dd:ResourceType 1..1
  dd:Revision     dd:Revision     1..1
  MinorRevision   dd:Revision     0..1)

complex_type(jobs:Job
  JobUrl                xs:anyURI     1..1
  JobCategory           JobCategory   1..1
  JobState              JobState      1..1
  JobStateUpdate        xs:NMTOKEN    1..1
  JobPercentageComplete dd:Percent    0..1
  JobSource             dd:JobSources 0..1)

complex_type(jobs:JobList
  Job Job 1..*)

complex_type(ev:EventTable
  dd:Version dd:Version 1..1
  Event      Event      0..*)

complex_type(ev:Event
  dd:UnqualifiedEventCategory dd:UnqualifiedCategory 0..1
  dd:EventCategory            dd:Category            0..1
  dd:AgingStamp               xs:string              1..1
  Payload                     Payload                0..*)

complex_type(ev:Payload
  dd:ResourceURI  dd:URI          1..1
  dd:ResourceType dd:ResourceType 1..1
  ElementXPath    xs:string       0..1)

simple_type(jobs:JobCategory ANONYMOUS BASE xs:NMTOKEN VALUES
  Print Scan ScanPreview Copy CopyPreview FaxUpload FwUpgrade FaxPCSend FaxTest)
simple_type(jobs:JobState ANONYMOUS BASE xs:NMTOKEN VALUES
  Processing ProcessingError Blocked Suspended Canceled Completed)
