/**
 * The icons the interface uses, drawn by our icon function from the outline geometry of the
 * `lucide` package. Import them by their PascalCase name (`import { Camera } from '@/components/ui/icones'`)
 * or look one up by its kebab-case name with `iconePorNome('camera')`.
 */
import {
  AlarmClock as AlarmClockNos,
  Archive as ArchiveNos,
  ArrowLeft as ArrowLeftNos,
  Ban as BanNos,
  Bell as BellNos,
  Building2 as Building2Nos,
  CalendarCheck as CalendarCheckNos,
  CalendarClock as CalendarClockNos,
  CalendarDays as CalendarDaysNos,
  CalendarX2 as CalendarX2Nos,
  Camera as CameraNos,
  ChartColumn as ChartColumnNos,
  Check as CheckNos,
  ChevronDown as ChevronDownNos,
  ChevronLeft as ChevronLeftNos,
  ChevronRight as ChevronRightNos,
  CircleAlert as CircleAlertNos,
  CircleArrowDown as CircleArrowDownNos,
  CircleArrowUp as CircleArrowUpNos,
  CircleCheck as CircleCheckNos,
  CircleX as CircleXNos,
  Clock as ClockNos,
  CloudDownload as CloudDownloadNos,
  Copy as CopyNos,
  ExternalLink as ExternalLinkNos,
  FileDown as FileDownNos,
  FilePen as FilePenNos,
  FilePenLine as FilePenLineNos,
  FileText as FileTextNos,
  FolderOpen as FolderOpenNos,
  Globe as GlobeNos,
  Hash as HashNos,
  Hourglass as HourglassNos,
  Image as ImageNos,
  ImagePlus as ImagePlusNos,
  Images as ImagesNos,
  Info as InfoNos,
  Layers as LayersNos,
  LayoutGrid as LayoutGridNos,
  ListChecks as ListChecksNos,
  LoaderCircle as LoaderCircleNos,
  Lock as LockNos,
  LogOut as LogOutNos,
  Mail as MailNos,
  MapPin as MapPinNos,
  MessageCircle as MessageCircleNos,
  Monitor as MonitorNos,
  Mountain as MountainNos,
  Package as PackageNos,
  PackageCheck as PackageCheckNos,
  QrCode as QrCodeNos,
  PartyPopper as PartyPopperNos,
  Pause as PauseNos,
  PenLine as PenLineNos,
  Pencil as PencilNos,
  Percent as PercentNos,
  Phone as PhoneNos,
  Play as PlayNos,
  Plus as PlusNos,
  Printer as PrinterNos,
  RefreshCw as RefreshCwNos,
  RotateCcw as RotateCcwNos,
  Search as SearchNos,
  Send as SendNos,
  Settings2 as Settings2Nos,
  ShoppingBag as ShoppingBagNos,
  Square as SquareNos,
  Stamp as StampNos,
  Star as StarNos,
  Trash2 as Trash2Nos,
  TriangleAlert as TriangleAlertNos,
  Truck as TruckNos,
  Type as TypeNos,
  User as UserNos,
  UserRound as UserRoundNos,
  UserX as UserXNos,
  Users as UsersNos,
  Wallet as WalletNos,
  Wrench as WrenchNos,
  X as XNos,
} from 'lucide'
import { criarIcone } from './icone.js'

export const AlarmClock = criarIcone('alarm-clock', AlarmClockNos)
export const Archive = criarIcone('archive', ArchiveNos)
export const ArrowLeft = criarIcone('arrow-left', ArrowLeftNos)
export const Ban = criarIcone('ban', BanNos)
export const Bell = criarIcone('bell', BellNos)
export const Building2 = criarIcone('building-2', Building2Nos)
export const CalendarCheck = criarIcone('calendar-check', CalendarCheckNos)
export const CalendarClock = criarIcone('calendar-clock', CalendarClockNos)
export const CalendarDays = criarIcone('calendar-days', CalendarDaysNos)
export const CalendarX2 = criarIcone('calendar-x-2', CalendarX2Nos)
export const Camera = criarIcone('camera', CameraNos)
export const ChartColumn = criarIcone('chart-column', ChartColumnNos)
export const Check = criarIcone('check', CheckNos)
export const ChevronDown = criarIcone('chevron-down', ChevronDownNos)
export const ChevronLeft = criarIcone('chevron-left', ChevronLeftNos)
export const ChevronRight = criarIcone('chevron-right', ChevronRightNos)
export const CircleAlert = criarIcone('circle-alert', CircleAlertNos)
export const CircleArrowDown = criarIcone('circle-arrow-down', CircleArrowDownNos)
export const CircleArrowUp = criarIcone('circle-arrow-up', CircleArrowUpNos)
export const CircleCheck = criarIcone('circle-check', CircleCheckNos)
export const CircleX = criarIcone('circle-x', CircleXNos)
export const Clock = criarIcone('clock', ClockNos)
export const CloudDownload = criarIcone('cloud-download', CloudDownloadNos)
export const Copy = criarIcone('copy', CopyNos)
export const ExternalLink = criarIcone('external-link', ExternalLinkNos)
export const FileDown = criarIcone('file-down', FileDownNos)
export const FilePen = criarIcone('file-pen', FilePenNos)
export const FilePenLine = criarIcone('file-pen-line', FilePenLineNos)
export const FileText = criarIcone('file-text', FileTextNos)
export const FolderOpen = criarIcone('folder-open', FolderOpenNos)
export const Globe = criarIcone('globe', GlobeNos)
export const Hash = criarIcone('hash', HashNos)
export const Hourglass = criarIcone('hourglass', HourglassNos)
export const Image = criarIcone('image', ImageNos)
export const ImagePlus = criarIcone('image-plus', ImagePlusNos)
export const Images = criarIcone('images', ImagesNos)
export const Info = criarIcone('info', InfoNos)
export const Layers = criarIcone('layers', LayersNos)
export const LayoutGrid = criarIcone('layout-grid', LayoutGridNos)
export const ListChecks = criarIcone('list-checks', ListChecksNos)
export const LoaderCircle = criarIcone('loader-circle', LoaderCircleNos)
export const Lock = criarIcone('lock', LockNos)
export const LogOut = criarIcone('log-out', LogOutNos)
export const Mail = criarIcone('mail', MailNos)
export const MapPin = criarIcone('map-pin', MapPinNos)
export const MessageCircle = criarIcone('message-circle', MessageCircleNos)
export const Monitor = criarIcone('monitor', MonitorNos)
export const Mountain = criarIcone('mountain', MountainNos)
export const QrCode = criarIcone('qr-code', QrCodeNos)
export const Package = criarIcone('package', PackageNos)
export const PackageCheck = criarIcone('package-check', PackageCheckNos)
export const PartyPopper = criarIcone('party-popper', PartyPopperNos)
export const Pause = criarIcone('pause', PauseNos)
export const PenLine = criarIcone('pen-line', PenLineNos)
export const Pencil = criarIcone('pencil', PencilNos)
export const Percent = criarIcone('percent', PercentNos)
export const Phone = criarIcone('phone', PhoneNos)
export const Play = criarIcone('play', PlayNos)
export const Plus = criarIcone('plus', PlusNos)
export const Printer = criarIcone('printer', PrinterNos)
export const RefreshCw = criarIcone('refresh-cw', RefreshCwNos)
export const RotateCcw = criarIcone('rotate-ccw', RotateCcwNos)
export const Search = criarIcone('search', SearchNos)
export const Send = criarIcone('send', SendNos)
export const Settings2 = criarIcone('settings-2', Settings2Nos)
export const ShoppingBag = criarIcone('shopping-bag', ShoppingBagNos)
export const Square = criarIcone('square', SquareNos)
export const Stamp = criarIcone('stamp', StampNos)
export const Star = criarIcone('star', StarNos)
export const Trash2 = criarIcone('trash-2', Trash2Nos)
export const TriangleAlert = criarIcone('triangle-alert', TriangleAlertNos)
export const Truck = criarIcone('truck', TruckNos)
export const Type = criarIcone('type', TypeNos)
export const User = criarIcone('user', UserNos)
export const UserRound = criarIcone('user-round', UserRoundNos)
export const UserX = criarIcone('user-x', UserXNos)
export const Users = criarIcone('users', UsersNos)
export const Wallet = criarIcone('wallet', WalletNos)
export const Wrench = criarIcone('wrench', WrenchNos)
export const X = criarIcone('x', XNos)

const ICONES_POR_NOME = {
  'alarm-clock': AlarmClock,
  'archive': Archive,
  'arrow-left': ArrowLeft,
  'ban': Ban,
  'bell': Bell,
  'building-2': Building2,
  'calendar-check': CalendarCheck,
  'calendar-clock': CalendarClock,
  'calendar-days': CalendarDays,
  'calendar-x-2': CalendarX2,
  'camera': Camera,
  'chart-column': ChartColumn,
  'check': Check,
  'chevron-down': ChevronDown,
  'chevron-left': ChevronLeft,
  'chevron-right': ChevronRight,
  'circle-alert': CircleAlert,
  'circle-arrow-down': CircleArrowDown,
  'circle-arrow-up': CircleArrowUp,
  'circle-check': CircleCheck,
  'circle-x': CircleX,
  'clock': Clock,
  'cloud-download': CloudDownload,
  'copy': Copy,
  'external-link': ExternalLink,
  'file-down': FileDown,
  'file-pen': FilePen,
  'file-pen-line': FilePenLine,
  'file-text': FileText,
  'folder-open': FolderOpen,
  'globe': Globe,
  'hash': Hash,
  'hourglass': Hourglass,
  'image': Image,
  'image-plus': ImagePlus,
  'images': Images,
  'info': Info,
  'layers': Layers,
  'layout-grid': LayoutGrid,
  'list-checks': ListChecks,
  'loader-circle': LoaderCircle,
  'lock': Lock,
  'log-out': LogOut,
  'mail': Mail,
  'map-pin': MapPin,
  'message-circle': MessageCircle,
  'monitor': Monitor,
  'mountain': Mountain,
  'qr-code': QrCode,
  'package': Package,
  'package-check': PackageCheck,
  'party-popper': PartyPopper,
  'pause': Pause,
  'pen-line': PenLine,
  'pencil': Pencil,
  'percent': Percent,
  'phone': Phone,
  'play': Play,
  'plus': Plus,
  'printer': Printer,
  'refresh-cw': RefreshCw,
  'rotate-ccw': RotateCcw,
  'search': Search,
  'send': Send,
  'settings-2': Settings2,
  'shopping-bag': ShoppingBag,
  'square': Square,
  'stamp': Stamp,
  'star': Star,
  'trash-2': Trash2,
  'triangle-alert': TriangleAlert,
  'truck': Truck,
  'type': Type,
  'user': User,
  'user-round': UserRound,
  'user-x': UserX,
  'users': Users,
  'wallet': Wallet,
  'wrench': Wrench,
  'x': X,
}

/** The icon component of a kebab-case name, or undefined when the interface has no such icon. */
export function iconePorNome(nome) {
  return ICONES_POR_NOME[nome]
}
